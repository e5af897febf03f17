// A Wayland main window that needs no OpenGL, for a session where EGL cannot start: every
// window SDL makes on Wayland needs EGL. It shows a black area of a fixed size (its minimum and
// maximum size, so that compositors float it) with the main window's caption and app id and
// tells when the compositor asks it to close; its GL surface says why it has no OpenGL. It takes
// no input, draws nothing else, has no decorations of its own and keeps the resolution it was
// made at.
#pragma once

#include <memory>
#include <string>

#include "backends/sdl/sdl_gl_surface.h"
#include "backends/sdl/system_window.h"
#include "platform/result_codes.h"

namespace hillmesh {

class WaylandPlainWindow final : public SystemWindow {
 public:
  ~WaylandPlainWindow() override;
  WaylandPlainWindow(const WaylandPlainWindow&) = delete;
  WaylandPlainWindow& operator=(const WaylandPlainWindow&) = delete;

  // Connects to the session's compositor (WAYLAND_DISPLAY) and makes the window, not yet
  // shown, at the size the main window's twips give at `display.Dpi`, in the compositor's
  // logical units. A failure says why.
  static Result Open(const std::string& caption, const std::string& appId,
                     const DisplayTraits& display, std::unique_ptr<SystemWindow>& out);

  // Shows the window and waits for the compositor to take it.
  void Show() override;
  void Hide() override;
  void SetTitle(const std::string& caption) override;
  CaptionRoute Captions() const override { return display_.Captions; }
  // Handles what the compositor has sent, without waiting; true once it asked for a close.
  bool CloseRequested() override;
  float Dpi() const override { return display_.Dpi; }
  bool ResolutionChanged() override { return false; }
  ClientSize InnerSize() override;
  // The plain window stands for the main window too: a device asked for on it must fail for
  // the want of OpenGL, which its surface names, not for the want of a window.
  HWND Handle() override { return this; }
  SDL_Window* Sdl() const override { return nullptr; }
  GlSurface& Surface() override { return surface_; }

  struct Objects;

 private:
  WaylandPlainWindow(std::unique_ptr<Objects> objects, const DisplayTraits& display);
  std::unique_ptr<Objects> objects_;
  DisplayTraits display_;
  SdlGlSurface surface_;
};

}  // namespace hillmesh
