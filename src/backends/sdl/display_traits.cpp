// The display traits' rules of display_traits.h.
#include "backends/sdl/display_traits.h"

namespace hillmesh {

DisplaySystem DisplaySystemOfDriver(const char* sdlDriver) {
  if (sdlDriver == nullptr) return DisplaySystem::Other;
  const std::string_view driver(sdlDriver);
  if (driver == "x11") return DisplaySystem::X11;
  if (driver == "wayland") return DisplaySystem::Wayland;
  return DisplaySystem::Other;
}

DisplayTraits TraitsOfSystem(DisplaySystem system) {
  DisplayTraits traits;
  traits.System = system;
  switch (system) {
    case DisplaySystem::X11:
      traits.Captions = CaptionRoute::PacedSdlTitle;
      traits.OpenGl.Interface = "GLX";
      break;
    case DisplaySystem::Wayland:
      traits.SizedInLogicalUnits = true;
      traits.HoldsItsSizeItself = true;
      traits.AsksForTheKeyboard = false;
      // Where the program draws its own title bar (libdecor's cairo plugin, on compositors
      // without server-side decorations, such as weston), each title is a new title bar drawn
      // into new shared-memory buffers: most of a millisecond.
      traits.Captions = CaptionRoute::PacedSdlTitle;
      traits.OpenGl.Interface = "EGL";
      break;
    case DisplaySystem::Other: break;
  }
  return traits;
}

std::string WhyNoOpenGl(DisplaySystem system, bool serverHasGlx, std::string_view sdlReason) {
  if (system == DisplaySystem::X11 && !serverHasGlx) return "the X server has no GLX extension";
  if (system == DisplaySystem::Wayland) return "EGL: " + std::string(sdlReason);
  return std::string(sdlReason);
}

}  // namespace hillmesh
