// The main window natively on Wayland, made by SDL: sized in the compositor's logical units, its
// buffer at the output's pixels, its fixed size told to the compositor by the program
// (wayland_window_size.h), and the resolution of the output it is on, followed while it runs: a
// move to an output of another scale, or a new scale of its output. Where EGL cannot start it
// fails, and the plain window (wayland_plain_window.h) stands in.
// SDL 2.26 takes a new scale of an output only for a window that enters it afresh: for the
// output it is on, the window repeats to SDL the entry the compositor told it of. To retire
// that: once the SDL the programs run with follows a scale change of the window's output
// itself (a new buffer scale, or the fractional-scale protocol), remove RepeatOutputEntry and
// its call, and run the scale-change test on sway (tests/wayland), which must still pass.
#pragma once

#include <memory>

#include "backends/sdl/system_window.h"

namespace hillmesh {

// The main window on SDL's Wayland driver; fails, with SDL's reason, where EGL cannot start.
Result OpenWaylandSystemWindow(const DisplayTraits& traits, std::unique_ptr<SystemWindow>& out,
                               std::string& withoutOpenGl);

// The resolution of SDL's display `index` (display_resolution.h: WaylandDpi).
float WaylandDisplayDpi(int index);

}  // namespace hillmesh
