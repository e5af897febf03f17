// Which display system a session offers the programs: Wayland natively in a Wayland session
// that has no X server, X11 otherwise, and whatever the user names in SDL_VIDEODRIVER.
// Pure: it reads the three settings it is given and asks no server.
#pragma once

#include <string>

namespace hillmesh {

struct DisplayChoice {
  // The SDL video driver to ask for ("x11", "wayland"); empty when the user's SDL_VIDEODRIVER
  // decides, or when there is no display.
  std::string Driver;
  // Why no window can be had; empty when one can.
  std::string Failure;
};

// Each argument is the environment setting's value, or null when it is not set; an empty
// value counts as not set.
DisplayChoice ChooseDisplaySystem(const char* waylandDisplay, const char* display,
                                  const char* videoDriver);

}  // namespace hillmesh
