// The GL surface of one SDL window (platform/gl_surface.h): its one GL context through SDL,
// which reaches GLX on X11 and EGL on Wayland. It neither creates nor destroys the window,
// and it draws nothing.
#pragma once

#include "backends/sdl/display_traits.h"
#include "platform/gl_surface.h"

struct SDL_Window;

namespace hillmesh {

class SdlGlSurface final : public GlSurface {
 public:
  // `openGl`: the display's OpenGL, and why the window had to be made without it.
  explicit SdlGlSurface(SDL_Window* window, OpenGlTraits openGl = {})
      : window_(window), openGl_(std::move(openGl)) {}
  ~SdlGlSurface() override;
  SdlGlSurface(const SdlGlSurface&) = delete;
  SdlGlSurface& operator=(const SdlGlSurface&) = delete;

  Result OpenGlAvailable() override;
  Result MakeCurrent() override;
  bool IsCurrent() override;
  void ReleaseContext() override;
  Result SwapBuffers() override;
  ClientSize DrawableSize() override;
  std::int32_t DepthBits() override;
  void* ProcedureAddress(const char* name) override;
  Result SetSwapInterval(std::int32_t interval) override;
  Result DesktopDisplayMode(SurfaceDisplayMode& mode) override;

 private:
  SDL_Window* window_;
  OpenGlTraits openGl_;
  void* context_ = nullptr;  // SDL_GLContext
};

// Asks SDL for the OpenGL that the device needs (platform/gl_surface.h: MakeCurrent), before
// any window for it is made: the pixel format is chosen when the window is made, the context's
// version and profile when the context is.
void AskForTheDevicesOpenGl();

}  // namespace hillmesh
