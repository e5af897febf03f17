// Which display system a session offers the programs: Wayland natively wherever a compositor
// is named (also beside an X server, which is then XWayland), X11 where only an X display is,
// and whatever the user names in SDL_VIDEODRIVER. Pure: it reads the three settings it is
// given and asks no server.
#pragma once

#include <string>

namespace hillmesh {

struct DisplayChoice {
  // The SDL video driver to ask for ("x11", "wayland"); empty when the user's SDL_VIDEODRIVER
  // decides, or when there is no display.
  std::string Driver;
  // The driver to ask for when Driver cannot start (the compositor does not answer): "x11"
  // when an X display is named too; empty when there is nothing else to try.
  std::string Fallback;
  // Why no window can be had; empty when one can.
  std::string Failure;
};

// Each argument is the environment setting's value, or null when it is not set; an empty
// value counts as not set.
DisplayChoice ChooseDisplaySystem(const char* waylandDisplay, const char* display,
                                  const char* videoDriver);

// The one line (without "hillmesh: " and the newline) that says the program went on to X11
// because the compositor `waylandDisplay` could not be reached, with SDL's reason.
std::string FallbackNotice(const char* waylandDisplay, const char* display,
                           const std::string& reason);

}  // namespace hillmesh
