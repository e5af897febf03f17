// The Wayland main window of wayland_system_window.h.
#include "backends/sdl/wayland_system_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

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

// SDL's handlers of a Wayland object, and the object's own data for them.
template <class Listener, class Object>
const Listener* SdlListener(Object* object, void*& data) {
  auto* proxy = reinterpret_cast<wl_proxy*>(object);
  data = wl_proxy_get_user_data(proxy);
  return static_cast<const Listener*>(wl_proxy_get_listener(proxy));
}

// The compositor's outputs as the window system watches them itself, on an event queue of its
// own on SDL's connection: only to learn that an output's description is complete ("done").
class OutputWatch {
 public:
  explicit OutputWatch(wl_display* display) : display_(display) {
    queue_ = wl_display_create_queue(display_);
    wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
    registry_ = wl_display_get_registry(wrapper_);
    wl_registry_add_listener(registry_, &RegistryListener, this);
    wl_display_roundtrip_queue(display_, queue_);
  }
  ~OutputWatch() {
    for (wl_output* output : outputs_) wl_output_destroy(output);
    wl_registry_destroy(registry_);
    wl_proxy_wrapper_destroy(wrapper_);
    wl_event_queue_destroy(queue_);
  }
  OutputWatch(const OutputWatch&) = delete;
  OutputWatch& operator=(const OutputWatch&) = delete;

  // Handles what SDL's last read of the connection brought for this queue; true when an
  // output's description was completed since the last call.
  bool OutputDone() {
    wl_display_dispatch_queue_pending(display_, queue_);
    const bool done = done_;
    done_ = false;
    return done;
  }

 private:
  static void Global(void* self, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    if (std::string_view(interface) != wl_output_interface.name || version < 2) return;
    auto* output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    auto& watch = *static_cast<OutputWatch*>(self);
    watch.outputs_.push_back(output);
    wl_output_add_listener(output, &OutputListener, self);
  }
  static void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
  static void Geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t, const char*, const char*, std::int32_t) {}
  static void Mode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
  static void Done(void* self, wl_output*) { static_cast<OutputWatch*>(self)->done_ = true; }
  static void Scale(void*, wl_output*, std::int32_t) {}
  static constexpr wl_registry_listener RegistryListener = {Global, GlobalRemoved};
  static constexpr wl_output_listener OutputListener = [] {
    wl_output_listener listener{};
    listener.geometry = Geometry;
    listener.mode = Mode;
    listener.done = Done;
    listener.scale = Scale;
    return listener;
  }();

  wl_display* display_;
  wl_event_queue* queue_ = nullptr;
  wl_display* wrapper_ = nullptr;
  wl_registry* registry_ = nullptr;
  std::vector<wl_output*> outputs_;
  bool done_ = false;
};

// Whether the compositor on `display` offers the global `interface`, asked on a queue of its
// own so that none of SDL's objects hears of it.
bool CompositorOffers(wl_display* display, std::string_view interface) {
  struct Search {
    std::string_view Interface;
    bool Found = false;
  } search{interface};
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  static constexpr wl_registry_listener Listener = {
      [](void* data, wl_registry*, std::uint32_t, const char* name, std::uint32_t) {
        auto& s = *static_cast<Search*>(data);
        if (s.Interface == name) s.Found = true;
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(registry, &Listener, &search);
  wl_display_roundtrip_queue(display, queue);
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(wrapper);
  wl_event_queue_destroy(queue);
  return search.Found;
}

// Whether SDL keeps the window's buffer at the scale the compositor prefers for the window
// itself: SDL from 2.28 does where the compositor tells each window its scale (the fractional
// scale extension), whatever output the window is on and whatever becomes of that output.
bool SdlFollowsWindowScale(wl_display* display) {
  SDL_version linked{};
  SDL_GetVersion(&linked);
  const bool knowsIt =
      SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(2, 28, 0);
  return knowsIt && CompositorOffers(display, "wp_fractional_scale_manager_v1");
}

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
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_WAYLAND) {
      followsScale_ = SdlFollowsWindowScale(info.info.wl.display);
      if (followsScale_) return;
      wlSurface_ = info.info.wl.surface;
      outputs_ = std::make_unique<OutputWatch>(info.info.wl.display);
    }
  }

  bool ResolutionChanged() override {
    if (!shown_) return false;
    if (followsScale_) return WindowScaleChanged();
    if (outputs_ && outputs_->OutputDone()) CompleteOutputChanges();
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
  // The resolution SDL's buffer of the window has now: its pixels over its logical size. The
  // outputs' modes are not asked, as SDL does not take an output's change after the first.
  bool WindowScaleChanged() {
    int width = 0, height = 0, pixels = 0, rows = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_GL_GetDrawableSize(window_, &pixels, &rows);
    const float now = ScaleDpi(pixels, width);
    if (now == 0.0f || now == dpi_) return false;
    dpi_ = now;
    return true;
  }

  // SDL's own handlers of the window's surface, given the compositor's leave and enter of the
  // output again: SDL then takes the output's scale as it is now.
  void RepeatOutputEntry(int display) {
    wl_output* output = OutputOf(display);
    if (output == nullptr || wlSurface_ == nullptr) return;
    void* data = nullptr;
    const auto* listener = SdlListener<wl_surface_listener>(wlSurface_, data);
    if (listener == nullptr || listener->leave == nullptr || listener->enter == nullptr) return;
    listener->leave(data, wlSurface_, output);
    listener->enter(data, wlSurface_, output);
  }

  // SDL's own handler of an output's completed description, once more for each output: SDL
  // waits for one completion from the core protocol and one from the output extension, which
  // compositors speaking its third version no longer send apart, so that SDL takes no change
  // of an output after the first. For an output whose change SDL has already taken, the
  // handler counts the extra completion and does nothing.
  static void CompleteOutputChanges() {
    for (int index = 0; index < SDL_GetNumVideoDisplays(); ++index) {
      wl_output* output = OutputOf(index);
      if (output == nullptr) continue;
      void* data = nullptr;
      const auto* listener = SdlListener<wl_output_listener>(output, data);
      if (listener != nullptr && listener->done != nullptr) listener->done(data, output);
    }
  }

  bool shown_ = false;
  bool followsScale_ = false;             // SDL follows the window's scale itself, once shown
  wl_surface* wlSurface_ = nullptr;       // SDL's, once shown
  std::unique_ptr<OutputWatch> outputs_;  // once shown
  int display_ = -1;                      // SDL's display the window was on at the last look
  float outputDpi_ = 0.0f;                // that display's resolution then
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
