// The X error trap of x11_error_trap.h.
#include "backends/sdl/x11_error_trap.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <optional>
#include <string>

#include "backends/sdl/x11_window.h"

namespace hillmesh {

namespace {

// Xlib's error handler takes no context of its own: the trap that is alive, innermost first.
X11ErrorTrap* innermost = nullptr;

X11KeptError Plain(Display* display, const XErrorEvent& event) {
  X11KeptError kept;
  kept.Connection = display;
  kept.ResourceId = event.resourceid;
  kept.Serial = event.serial;
  kept.Code = event.error_code;
  kept.Request = event.request_code;
  kept.Minor = event.minor_code;
  return kept;
}

XErrorEvent Event(const X11KeptError& kept) {
  XErrorEvent event{};
  event.type = X_Error;
  event.display = static_cast<Display*>(kept.Connection);
  event.resourceid = kept.ResourceId;
  event.serial = kept.Serial;
  event.error_code = kept.Code;
  event.request_code = kept.Request;
  event.minor_code = kept.Minor;
  return event;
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

struct X11ErrorKeeper {
  static bool Takes(const X11ErrorTrap& trap, const void* connection) {
    return trap.connection_ == nullptr || trap.connection_ == connection;
  }

  // The first error of each connection; later ones change nothing.
  static void Keep(X11ErrorTrap& trap, const X11KeptError& error) {
    for (int i = 0; i < trap.keptCount_; ++i) {
      if (trap.kept_[i].Connection == error.Connection) return;
    }
    if (trap.keptCount_ < X11ErrorTrap::MostConnections) trap.kept_[trap.keptCount_++] = error;
  }

  // To the first trap from `from` outwards that takes the error, else to the handler that was
  // there before any trap.
  static int HandOn(X11ErrorTrap* from, const X11KeptError& error) {
    X11ErrorTrap* outermost = nullptr;
    for (X11ErrorTrap* trap = from; trap != nullptr; trap = trap->outer_) {
      outermost = trap;
      if (Takes(*trap, error.Connection)) {
        Keep(*trap, error);
        return 0;
      }
    }
    return outermost != nullptr ? ToPrevious(*outermost, error) : 0;
  }

  static int ToPrevious(const X11ErrorTrap& trap, const X11KeptError& error) {
    if (trap.previous_ == nullptr) return 0;
    XErrorEvent event = Event(error);
    return reinterpret_cast<XErrorHandler>(trap.previous_)(event.display, &event);
  }

  // Once the trap knows its connection, the errors it kept of others go outwards.
  static void HandOnOthers(X11ErrorTrap& trap) {
    int own = 0;
    for (int i = 0; i < trap.keptCount_; ++i) {
      const X11KeptError error = trap.kept_[i];
      if (error.Connection == trap.connection_) {
        trap.kept_[own++] = error;
      } else {
        (void)(trap.outer_ != nullptr ? HandOn(trap.outer_, error) : ToPrevious(trap, error));
      }
    }
    trap.keptCount_ = own;
  }

  static const X11KeptError* Own(const X11ErrorTrap& trap) {
    for (int i = 0; i < trap.keptCount_; ++i) {
      if (trap.connection_ == nullptr || trap.kept_[i].Connection == trap.connection_) {
        return &trap.kept_[i];
      }
    }
    return nullptr;
  }
};

namespace {

int KeepError(Display* display, XErrorEvent* error) {
  return X11ErrorKeeper::HandOn(innermost, Plain(display, *error));
}

}  // namespace

X11ErrorTrap::X11ErrorTrap() {
  outer_ = innermost;
  innermost = this;
  previous_ = reinterpret_cast<Handler>(XSetErrorHandler(KeepError));
}

X11ErrorTrap::~X11ErrorTrap() {
  if (connection_ != nullptr) XSync(static_cast<Display*>(connection_), False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
  innermost = outer_;
}

void X11ErrorTrap::Watch(SDL_Window* window) {
  connection_ = ConnectionOf(window);
  if (connection_ != nullptr) X11ErrorKeeper::HandOnOthers(*this);
}

std::string X11ErrorTrap::FirstError() {
  if (connection_ != nullptr) XSync(static_cast<Display*>(connection_), False);
  const X11KeptError* error = X11ErrorKeeper::Own(*this);
  if (error == nullptr) return {};
  auto* display = static_cast<Display*>(error->Connection);
  char text[160] = {};
  XGetErrorText(display, error->Code, text, sizeof text);
  return std::string(text) + " in " + RequestName(display, error->Request, error->Minor);
}

}  // namespace hillmesh
