// SDL video started as video_start.h says.
#include "backends/sdl/video_start.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/sdl/display_choice.h"
#include "backends/desktop/message_text.h"

namespace hillmesh {

// Turns the environment into a driver hint for SDL, starts the video subsystem, and tries the
// fallback driver once if the first start fails. The hint has to be set before each start, because
// SDL reads it while it starts.
Result StartSdlVideo() {
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  const char* display = std::getenv("DISPLAY");
  const DisplayChoice choice =
      ChooseDisplaySystem(waylandDisplay, display, std::getenv("SDL_VIDEODRIVER"));
  if (!choice.Failure.empty()) return Fail(E_FAIL, choice.Failure);
  // With an empty driver the hint stays untouched, and SDL picks by its own rules.
  if (!choice.Driver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.Driver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return Ok();
  // Copied at once: the second start may overwrite SDL's error text.
  const std::string reason = SDL_GetError();
  if (choice.Fallback.empty()) return Fail(E_FAIL, "SDL video cannot start: " + reason);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.Fallback.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Fail(E_FAIL, std::string("SDL video cannot start: ") + SDL_GetError());
  }
  const std::string line = StandardErrorLine(FallbackNotice(waylandDisplay, display, reason));
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  (void)std::fflush(stderr);
  return Ok();
}

}  // namespace hillmesh
