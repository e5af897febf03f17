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
  // With both, X11, as SDL itself prefers: a Wayland session's X server is XWayland, which
  // serves the programs as any X server does.
  if (IsSet(waylandDisplay) && !IsSet(display)) return {"wayland", {}};
  // Without a driver named, SDL would fall back to its offscreen driver and "open" a window
  // nobody sees.
  if (IsSet(display)) return {"x11", {}};
  return {{}, "no display: neither WAYLAND_DISPLAY nor DISPLAY is set"};
}

}  // namespace hillmesh
