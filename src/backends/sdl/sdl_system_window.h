// The main window as SDL alone makes it, and the steps every SDL-made main window shares, as
// the display's traits say (display_traits.h): made hidden, in pixels or in logical units, with
// OpenGL where the display has it and without where it does not; shown, asking for the
// keyboard or not, its size held by the program or by SDL; hidden; titled. On a driver the user
// named (offscreen, KMS) it is the window itself, at 96 dpi; the X11 and Wayland windows build
// on it. It reads no resolution of its own and watches for no change.
#pragma once

#include <memory>
#include <string>

#include "backends/sdl/sdl_gl_surface.h"
#include "backends/sdl/system_window.h"
#include "backends/sdl/wayland_window_size.h"

struct SDL_Window;

namespace hillmesh {

class SdlSystemWindow : public SystemWindow {
 public:
  // Takes `window` (not null) and makes its GL surface.
  SdlSystemWindow(SDL_Window* window, DisplayTraits traits, float dpi);
  ~SdlSystemWindow() override;
  SdlSystemWindow(const SdlSystemWindow&) = delete;
  SdlSystemWindow& operator=(const SdlSystemWindow&) = delete;

  void Show() override;
  void Hide() override;
  void FollowSize() override;
  void SetTitle(const std::string& caption) override;
  CaptionRoute Captions() const override { return traits_.Captions; }
  float Dpi() const override { return dpi_; }
  bool ResolutionChanged() override { return false; }
  ClientSize InnerSize() override;
  HWND Handle() override { return window_; }
  SDL_Window* Sdl() const override { return window_; }
  GlSurface& Surface() override { return *surface_; }

 protected:
  // The GL surface, then the window; the destructor does it when a derived window has not.
  void DestroyWindow();

  SDL_Window* window_;
  DisplayTraits traits_;
  float dpi_;
  std::unique_ptr<SdlGlSurface> surface_;
  WaylandSizeHold sizeHold_;  // what the window asks of the compositor, where it holds its size
};

// What making an SDL main window gave.
struct MadeSdlWindow {
  SDL_Window* Window = nullptr;  // null when none could be had
  // SDL's reason why the window could not have OpenGL; empty when it has it.
  std::string WithoutOpenGl;
  // The X error the GL driver answered with meanwhile (x11_error_trap.h); empty when none.
  std::string DriverError;
};

// A hidden, centred, fixed-size main window at the size its twips give at `display.Dpi`, with
// OpenGL; where that fails and `orWithout`, without it.
MadeSdlWindow MakeSdlWindow(const DisplayTraits& display, bool orWithout);

// The main window on a driver the user named.
Result OpenSdlSystemWindow(const DisplayTraits& traits, std::unique_ptr<SystemWindow>& out);

}  // namespace hillmesh
