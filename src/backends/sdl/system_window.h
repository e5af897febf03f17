// The main window as one display system makes it, behind the one interface the window system
// (sdl_window_system.h) uses: made hidden at the size its twips give, shown, hidden, its caption,
// its size held, its resolution and the changes of it, and a close asked outside SDL's events.
// One implementation per display system: X11 (x11_system_window.h), Wayland through SDL
// (wayland_system_window.h), the plain Wayland window (wayland_plain_window.h), and SDL alone
// elsewhere (sdl_system_window.h); OpenSystemWindow is the one place that chooses. It handles
// no events, boxes or ticks.
#pragma once

#include <memory>
#include <string>

#include "backends/desktop/caption_pacing.h"
#include "backends/sdl/display_traits.h"
#include "platform/gl_surface.h"
#include "platform/result_codes.h"
#include "platform/window_system.h"

struct SDL_Window;

namespace hillmesh {

class SystemWindow {
 public:
  virtual ~SystemWindow() = default;

  // Shows the window without waiting for it to close; Hide takes it off the screen.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The window's title, when the caption pacing (caption_pacing.h) lets it go.
  virtual void SetTitle(const std::string& caption) = 0;
  // How captions reach the title bar on this window.
  virtual CaptionRoute Captions() const = 0;
  // After events were read: what the window asks of the compositor follows its size.
  virtual void FollowSize() {}
  // Whether the display system asked the window to close outside SDL's events.
  virtual bool CloseRequested() { return false; }
  // Whether the display system may have events that SDL has not read: false only where it can
  // tell cheaply that nothing waits, so that an event pass need not ask SDL to read.
  virtual bool EventsMayWait() { return true; }

  // The resolution of the window's output, dots per inch.
  virtual float Dpi() const = 0;
  // Reads what the display system told of its resolution since the last call; true when the
  // resolution changed. The window then keeps its size in twips: its pixel size follows.
  virtual bool ResolutionChanged() = 0;
  // The inner area in pixels, as a device sizes its back buffer.
  virtual ClientSize InnerSize() = 0;

  // What names the window to a device; the SDL window (null for a window SDL did not make);
  // its GL surface.
  virtual HWND Handle() = 0;
  virtual SDL_Window* Sdl() const = 0;
  virtual GlSurface& Surface() = 0;
};

// The hidden main window on `system` (SDL video running on it), with the app id `appId` where
// SDL does not make it. When no window can be had it fails, and the description says why; a
// display without OpenGL still gets its window.
Result OpenSystemWindow(DisplaySystem system, const std::string& appId,
                        std::unique_ptr<SystemWindow>& out);

}  // namespace hillmesh
