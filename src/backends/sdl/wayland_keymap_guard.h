// A guard around three keyboard look-ups that SDL's Wayland driver (2.26 to 2.32 at least)
// makes on states that the compositor allows and SDL does not foresee; each crashed the
// program. The program defines the keymap library's three functions itself, and SDL, which
// Debian links against that library, reaches these first; each passes the call on to the
// library's own once the values are safe:
//   - a key of a keymap whose layout has no name (SDL takes it for a virtual keyboard, such as
//     a typing tool's) is looked up in layout XKB_LAYOUT_INVALID until the first modifiers
//     event, which the compositor may send after the keyboard's first keys. The library wraps
//     that index into the key's layouts, but for a key with one layout it comes out one past
//     the end: the look-up then reads outside the key's layouts. It is looked up in layout 0,
//     where a keyboard's state starts;
//   - a seat that gains a keyboard while it has none in use sends the new keyboard's focus
//     and modifiers without a keymap: SDL then updates a state it never made, and walks the
//     keys of a keymap it does not have. Both do nothing instead.
// To retire it: once the SDL the programs run with checks the layout index and the missing
// keymap itself (or the library wraps a negative index into range), remove these two files,
// their entry in CMakeLists.txt and the link options there, and run the keyboard tests on
// sway (tests/wayland: a keyboard that comes and goes), which must still pass.
#pragma once

namespace hillmesh {

// Whether the process finds the guarded functions here, where SDL looks them up: false when
// the program was linked without exporting them.
bool WaylandKeymapGuardInPlace();

}  // namespace hillmesh
