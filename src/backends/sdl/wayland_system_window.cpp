// The Wayland main window of wayland_system_window.h.
#include "backends/sdl/wayland_system_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cmath>

#include "backends/desktop/display_resolution.h"
#include "backends/sdl/sdl_system_window.h"
#include "backends/sdl/window_identity.h"

namespace hillmesh {

float WaylandDisplayDpi(int index) {
  SDL_DisplayMode native{};
  SDL_DisplayMode desktop{};
  int nativeWidth = 0;
  int desktopWidth = 0;
  if (SDL_GetDisplayMode(index, 0, &native) == 0 &&
      SDL_GetDesktopDisplayMode(index, &desktop) == 0) {
    nativeWidth = native.w;
    desktopWidth = desktop.w;
  }
  float reported = 0.0f;
  if (SDL_GetDisplayDPI(index, &reported, nullptr, nullptr) != 0) reported = 0.0f;
  return WaylandDpi(nativeWidth, desktopWidth, reported);
}

namespace {

// SDL's output of display `index` (its modes carry it), or null.
wl_output* OutputOf(int index) {
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(index, &desktop) != 0) return nullptr;
  return static_cast<wl_output*>(desktop.driverdata);
}

class WaylandSystemWindow final : public SdlSystemWindow {
 public:
  WaylandSystemWindow(SDL_Window* window, const DisplayTraits& traits, float dpi)
      : SdlSystemWindow(window, traits, dpi) {}

  void Show() override {
    SdlSystemWindow::Show();
    shown_ = true;
  }

  bool ResolutionChanged() override {
    if (!shown_) return false;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0) return false;
    const float now = WaylandDisplayDpi(display);
    // The same output at a new scale: SDL keeps the window's buffer at the old one until told
    // of the output again.
    if (display == display_ && now != outputDpi_) RepeatOutputEntry(display);
    display_ = display;
    outputDpi_ = now;
    if (now == dpi_) return false;
    dpi_ = now;
    return true;
  }

 private:
  // SDL's own handlers of the window's surface, given the compositor's leave and enter of the
  // output again: SDL then takes the output's scale as it is now.
  void RepeatOutputEntry(int display) {
    wl_output* output = OutputOf(display);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (output == nullptr || !SDL_GetWindowWMInfo(window_, &info) ||
        info.subsystem != SDL_SYSWM_WAYLAND || info.info.wl.surface == nullptr) {
      return;
    }
    auto* proxy = reinterpret_cast<wl_proxy*>(info.info.wl.surface);
    const auto* listener = static_cast<const wl_surface_listener*>(wl_proxy_get_listener(proxy));
    if (listener == nullptr || listener->leave == nullptr || listener->enter == nullptr) return;
    void* data = wl_proxy_get_user_data(proxy);
    listener->leave(data, info.info.wl.surface, output);
    listener->enter(data, info.info.wl.surface, output);
  }

  bool shown_ = false;
  int display_ = -1;        // SDL's display the window was on at the last look
  float outputDpi_ = 0.0f;  // that display's resolution then
};

}  // namespace

Result OpenWaylandSystemWindow(const DisplayTraits& traits, std::unique_ptr<SystemWindow>& out,
                               std::string& withoutOpenGl) {
  DisplayTraits display = traits;
  // The window is on no output until it is shown: the first display's resolution until then.
  display.Dpi = WaylandDisplayDpi(0);
  const MadeSdlWindow made = MakeSdlWindow(display, false);
  if (made.Window == nullptr) {
    withoutOpenGl = made.WithoutOpenGl;
    return Fail(E_FAIL, "the main window cannot be created: " + made.WithoutOpenGl);
  }
  display.OpenGl.DriverError = made.DriverError;
  GiveWindowTheIcon(made.Window);
  out = std::make_unique<WaylandSystemWindow>(made.Window, display, display.Dpi);
  return Ok();
}

}  // namespace hillmesh
