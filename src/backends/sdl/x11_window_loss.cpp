// The watch for the main window's loss of x11_window_loss.h.
#include "backends/sdl/x11_window_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace hillmesh {

namespace {

// Xlib's error handler takes no context of its own: the watched window waits here, on the
// program's one thread.
struct LossWatch {
  X11Window Watched;
  XErrorHandler Previous = nullptr;
  XIOErrorHandler PreviousIo = nullptr;
  bool Lost = false;
};
LossWatch watch;

int NoteLossOrHandOn(Display* display, XErrorEvent* error) {
  // A window id stops naming a window only when the window is destroyed; a drawable error
  // naming it is the GL driver's request on the same lost window.
  const bool namesTheLostWindow =
      error->error_code == BadWindow || error->error_code == BadDrawable;
  if (display == watch.Watched.Connection && error->resourceid == watch.Watched.Id &&
      namesTheLostWindow) {
    watch.Lost = true;
    return 0;
  }
  return watch.Previous != nullptr ? watch.Previous(display, error) : 0;
}

// The connection itself is gone: another client had the server close it with the window (xkill)
// or the server ended. Nothing of the window is left to close and Xlib ends the process once
// this returns, so the program ends here as a close would end it, with nothing left to write.
int EndWithTheWindow(Display* display) {
  if (display != watch.Watched.Connection) {
    return watch.PreviousIo != nullptr ? watch.PreviousIo(display) : 0;
  }
  (void)std::fflush(nullptr);
  _exit(0);
}

}  // namespace

void WatchForWindowLoss(const X11Window& window) {
  watch.Watched = window;
  watch.Lost = false;
  const XErrorHandler current = XSetErrorHandler(NoteLossOrHandOn);
  if (current != NoteLossOrHandOn) watch.Previous = current;
  const XIOErrorHandler currentIo = XSetIOErrorHandler(EndWithTheWindow);
  if (currentIo != EndWithTheWindow) watch.PreviousIo = currentIo;
}

void StopWatchingForWindowLoss() {
  if (watch.Watched.Connection == nullptr) return;
  // The errors of the last requests on the lost window arrive now, not in the closing of the
  // connection, by when SDL has put back the handler from before its start.
  XSync(watch.Watched.Connection, False);
  XSetErrorHandler(watch.Previous);
  XSetIOErrorHandler(watch.PreviousIo);
  watch = {};
}

bool TakeWindowLoss() {
  if (!watch.Lost) return false;
  watch.Lost = false;
  return true;
}

}  // namespace hillmesh
