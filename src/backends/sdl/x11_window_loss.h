// The main window destroyed by another client (a "close window" tool), or its connection closed
// by the server along with it (xkill), ends the program at once with status 0, as a close
// ends it, and without Xlib's report. The server answers every request on a destroyed window
// with an error naming it; Xlib's own handler prints that and ends the process with status 1.
// The program cannot go on drawing instead: the GL driver takes the window's size from a
// request whose failure it does not check, and draws with what it finds. While the watch
// lives, an error on SDL's connection naming the window ends the program before the driver
// sees the failure; every other error goes on to the handler that was there before.
#pragma once

#include "backends/sdl/x11_window.h"

namespace hillmesh {

// From now on, until StopWatchingForWindowLoss, `window`'s loss ends the program. Watching
// another window replaces the one watched.
void WatchForWindowLoss(const X11Window& window);
// Waits for the errors of the requests made so far, then puts the handlers from before the
// watch back; once the window is gone, before SDL closes its connection.
void StopWatchingForWindowLoss();

}  // namespace hillmesh
