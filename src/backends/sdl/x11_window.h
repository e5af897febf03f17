// The main window as X11 knows it, for what SDL does not offer there: the window and SDL's own
// connection to the server, so that requests on it keep their order with SDL's. Included only
// by the SDL floor's sources (it brings Xlib's names along).
#pragma once

#include <X11/Xlib.h>

#include <optional>

struct SDL_Window;

namespace hillmesh {

struct X11Window {
  Display* Connection = nullptr;  // SDL's
  Window Id = 0;
};

// The window's X11 side; none when SDL's window is not an X11 window.
std::optional<X11Window> X11WindowOf(SDL_Window* window);

// Whether the window's X server has the GLX extension.
bool ServerHasGlx(const X11Window& window);

}  // namespace hillmesh
