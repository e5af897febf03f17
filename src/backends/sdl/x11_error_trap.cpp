// The X error trap of x11_error_trap.h.
#include "backends/sdl/x11_error_trap.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "backends/sdl/x11_window.h"

namespace hillmesh {

namespace {

// Xlib's error handler takes no context of its own, so the first error waits here until the
// trap that is alive reads it. One trap at a time, on the program's one thread.
struct KeptError {
  char Text[160];
  int Request;  // major opcode
  int Minor;    // of an extension's request
};
KeptError firstError = {};

int KeepError(Display* display, XErrorEvent* error) {
  if (firstError.Text[0] != '\0') return 0;
  XGetErrorText(display, error->error_code, firstError.Text, sizeof firstError.Text);
  firstError.Request = error->request_code;
  firstError.Minor = error->minor_code;
  return 0;
}

Display* ConnectionOf(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  return x11 ? x11->Connection : nullptr;
}

// The request's name as Xlib's own report gives it (X_GLXCreateContext), else its numbers. Asked
// of the server here, outside the handler, where requests are allowed.
std::string RequestName(Display* display, int request, int minor) {
  std::string key = std::to_string(request);
  if (display != nullptr && request >= 128) {
    int count = 0;
    char** names = XListExtensions(display, &count);
    for (int i = 0; names != nullptr && i < count; ++i) {
      int opcode = 0, event = 0, error = 0;
      if (XQueryExtension(display, names[i], &opcode, &event, &error) && opcode == request) {
        key = std::string(names[i]) + "." + std::to_string(minor);
        break;
      }
    }
    if (names != nullptr) XFreeExtensionList(names);
  }
  char name[128] = {};
  if (display != nullptr) {
    XGetErrorDatabaseText(display, "XRequest", key.c_str(), "", name, sizeof name);
  }
  if (name[0] != '\0') return name;
  return "X request " + std::to_string(request) + "." + std::to_string(minor);
}

}  // namespace

X11ErrorTrap::X11ErrorTrap() {
  firstError = {};
  previous_ = reinterpret_cast<Handler>(XSetErrorHandler(KeepError));
}

X11ErrorTrap::~X11ErrorTrap() {
  if (Display* display = ConnectionOf(watched_)) XSync(display, False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}

std::string X11ErrorTrap::FirstError() {
  Display* display = ConnectionOf(watched_);
  if (display != nullptr) XSync(display, False);
  if (firstError.Text[0] == '\0') return {};
  return std::string(firstError.Text) + " in " +
         RequestName(display, firstError.Request, firstError.Minor);
}

}  // namespace hillmesh
