// The watch for the main window's loss of x11_window_loss.h.
#include "backends/sdl/x11_window_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace hillmesh {

namespace {

// Xlib's error handlers take no context of their own: the watched window waits here, on the
// program's one thread that draws.
struct LossWatch {
  X11Window Watched;
  XErrorHandler Previous = nullptr;
  XIOErrorHandler PreviousIo = nullptr;
};
LossWatch watch;

// Nothing of the window is left to close and nothing of the program waits to be saved: it
// ends here as a close would end it.
[[noreturn]] void EndAsAClose() {
  (void)std::fflush(nullptr);
  _exit(0);
}

int EndOnLossOrHandOn(Display* display, XErrorEvent* error) {
  // A window id stops naming a window only when the window is destroyed; a drawable error
  // naming it is the GL driver's request on the same lost window.
  const bool namesALostWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (display == watch.Watched.Connection && error->resourceid == watch.Watched.Id &&
      namesALostWindow) {
    EndAsAClose();
  }
  return watch.Previous != nullptr ? watch.Previous(display, error) : 0;
}

// The connection itself is gone, and the window with it; Xlib ends the process once this
// returns.
int EndWithTheConnection(Display* display) {
  if (display == watch.Watched.Connection) EndAsAClose();
  return watch.PreviousIo != nullptr ? watch.PreviousIo(display) : 0;
}

}  // namespace

void WatchForWindowLoss(const X11Window& window) {
  watch.Watched = window;
  const XErrorHandler current = XSetErrorHandler(EndOnLossOrHandOn);
  if (current != EndOnLossOrHandOn) watch.Previous = current;
  const XIOErrorHandler currentIo = XSetIOErrorHandler(EndWithTheConnection);
  if (currentIo != EndWithTheConnection) watch.PreviousIo = currentIo;
}

void StopWatchingForWindowLoss() {
  if (watch.Watched.Connection == nullptr) return;
  // The errors of the last requests on a lost window arrive now, not in the closing of the
  // connection, by when SDL has put back the handler from before its start.
  XSync(watch.Watched.Connection, False);
  XSetErrorHandler(watch.Previous);
  XSetIOErrorHandler(watch.PreviousIo);
  watch = {};
}

}  // namespace hillmesh
