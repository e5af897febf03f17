// The display-system rule of display_choice.h.
#include "backends/sdl/display_choice.h"

namespace hillmesh {

namespace {
bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }
}  // namespace

DisplayChoice ChooseDisplaySystem(const char* waylandDisplay, const char* display,
                                  const char* videoDriver) {
  // The user's own choice, also one without a display of either kind (SDL's offscreen
  // driver); SDL reads it from the environment itself.
  if (IsSet(videoDriver)) return {};
  // A compositor named: natively on it, also in the sessions that run XWayland beside it,
  // where an X window is drawn at scale 1 and enlarged by the compositor, blurred.
  if (IsSet(waylandDisplay)) return {"wayland", IsSet(display) ? "x11" : "", {}};
  // Without a driver named, SDL would fall back to its offscreen driver and "open" a window
  // nobody sees.
  if (IsSet(display)) return {"x11", {}, {}};
  return {{}, {}, "no display: neither WAYLAND_DISPLAY nor DISPLAY is set"};
}

std::string FallbackNotice(const char* waylandDisplay, const char* display,
                           const std::string& reason) {
  return std::string("no connection to the Wayland compositor ") + waylandDisplay + " (" + reason +
         "); the window opens on the X display " + display + " instead";
}

}  // namespace hillmesh
