// The one choice of the main window's display system (system_window.h).
#include "backends/sdl/system_window.h"

#include <string>

#include "backends/sdl/sdl_system_window.h"
#include "backends/sdl/wayland_plain_window.h"
#include "backends/sdl/wayland_system_window.h"
#include "backends/sdl/x11_system_window.h"

namespace hillmesh {

Result OpenSystemWindow(DisplaySystem system, const std::string& appId,
                        std::unique_ptr<SystemWindow>& out) {
  const DisplayTraits traits = TraitsOfSystem(system);
  switch (system) {
    case DisplaySystem::X11: return OpenX11SystemWindow(traits, out);
    case DisplaySystem::Wayland: {
      std::string withoutOpenGl;
      if (OpenWaylandSystemWindow(traits, out, withoutOpenGl).Succeeded()) return Ok();
      // On Wayland a window is seen only once a picture is attached to it, and without EGL SDL
      // attaches none (some versions make no window at all): a plain window of our own, which
      // has its picture, stands in, so that the device's failure is still shown and waits for
      // the close as on any display without OpenGL.
      DisplayTraits plain = traits;
      plain.Dpi = WaylandDisplayDpi(0);
      plain.OpenGl.WhyNot = WhyNoOpenGl(system, true, withoutOpenGl);
      const Result opened = WaylandPlainWindow::Open(MainWindowCaption, appId, plain, out);
      if (opened.Failed()) {
        return Fail(E_FAIL, "the main window cannot be created: " + withoutOpenGl);
      }
      return Ok();
    }
    case DisplaySystem::Other: return OpenSdlSystemWindow(traits, out);
  }
  return Fail(E_FAIL, "the main window cannot be created: unknown display system");
}

}  // namespace hillmesh
