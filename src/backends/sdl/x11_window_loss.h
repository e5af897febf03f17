// The main window destroyed by another client (a "close window" tool, xkill) as a close
// request. The server then answers every request on the window with an error naming it, which
// Xlib's own handler prints and ends the process for; while the watch lives, such an error on
// SDL's connection is taken as the window's loss instead, and every other error goes on to the
// handler that was there before. When another client has the server close SDL's connection
// along with the window (xkill), the program ends at once with status 0, as a close ends it.
#pragma once

#include "backends/sdl/x11_window.h"

namespace hillmesh {

// From now on, until StopWatchingForWindowLoss: `window`'s loss is noted. Watching another
// window replaces the one watched.
void WatchForWindowLoss(const X11Window& window);
// Waits for the errors of the requests made so far, then puts the handler from before the watch
// back; once the window is gone, before SDL closes its connection.
void StopWatchingForWindowLoss();

// Whether the watched window was lost since the last call; takes the note.
bool TakeWindowLoss();

}  // namespace hillmesh
