// The main window's X11 side (x11_window.h): SDL's window-manager information, the server's
// resource database and its extensions, read on SDL's own connection.
#include "backends/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xresource.h>

#include "backends/sdl/display_traits.h"

namespace hillmesh {

std::optional<X11Window> X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return X11Window{info.info.x11.display, info.info.x11.window};
}

float X11DesktopDpi(const X11Window& window) {
  Display* display = window.Connection;
  const int screen = DefaultScreen(display);
  // The database as the server held it when SDL connected: no request is made.
  XrmDatabase database = nullptr;
  if (const char* resources = XResourceManagerString(display)) {
    XrmInitialize();
    database = XrmGetStringDatabase(resources);
  }
  char* type = nullptr;
  XrmValue value{};
  const char* xftDpi =
      database != nullptr && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value)
          ? value.addr
          : nullptr;
  const float dpi = X11Dpi(xftDpi, DisplayWidth(display, screen), DisplayWidthMM(display, screen));
  if (database != nullptr) XrmDestroyDatabase(database);
  return dpi;
}

bool ServerHasGlx(const X11Window& window) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  return XQueryExtension(window.Connection, "GLX", &opcode, &event, &error) != 0;
}

}  // namespace hillmesh
