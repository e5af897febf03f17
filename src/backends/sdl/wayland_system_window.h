// The main window natively on Wayland, made by SDL: sized in the compositor's logical units, its
// buffer at the output's pixels, its fixed size told to the compositor by the program
// (wayland_window_size.h), and the resolution of the output it is on, followed while it runs: a
// move to an output of another scale, or a new scale of its output. Where EGL cannot start it
// fails, and the plain window (wayland_plain_window.h) stands in.
// Where SDL follows the scale the compositor prefers for each window (SDL 2.28 on, with a
// compositor that tells it: SdlFollowsWindowScale), the resolution is read from SDL's buffer of
// the window, and the window makes up for nothing. Elsewhere (SDL 2.26) SDL misses two things
// of a scale change of the output the window is on, which the window makes up for with SDL's
// own handlers: it takes no change of an output after the first description from a compositor
// that speaks the output extension's third version (it waits for a second completion that
// never comes): the window watches the outputs on a queue of its own on SDL's connection and
// hands SDL's handler the missing completion; and it takes a new scale of an output only for a
// window that enters it afresh: the window repeats to SDL the entry the compositor told it of.
// To retire both: once every SDL the programs run with follows the window's scale itself,
// remove OutputWatch, CompleteOutputChanges and RepeatOutputEntry with their calls, and with
// them the choice in Show, and run the scale-change test on sway (tests/wayland:
// ResolutionOnSway), which must still pass.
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
