// The main window's X11 side (x11_window.h): SDL's window-manager information and the server's
// extensions, read on SDL's own connection.
#include "backends/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace hillmesh {

std::optional<X11Window> X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return X11Window{info.info.x11.display, info.info.x11.window};
}

bool ServerHasGlx(const X11Window& window) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  return XQueryExtension(window.Connection, "GLX", &opcode, &event, &error) != 0;
}

}  // namespace hillmesh
