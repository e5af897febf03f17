// The GL surface of one SDL window (platform/gl_surface.h): its one GL context through SDL,
// which reaches GLX on X11 and EGL on Wayland. It neither creates nor destroys the window,
// and it draws nothing.
#pragma once

#include <string>

#include "platform/gl_surface.h"

struct SDL_Window;

namespace hillmesh {

class SdlGlSurface final : public GlSurface {
 public:
  // `withoutOpenGl`: why the window had to be made without OpenGL (SDL's reason), empty when
  // it was made with it. `driverError`: the X error the GL driver answered with while the
  // window was made (x11_error_trap.h), empty when there was none.
  explicit SdlGlSurface(SDL_Window* window, std::string withoutOpenGl = {},
                        std::string driverError = {})
      : window_(window),
        withoutOpenGl_(std::move(withoutOpenGl)),
        driverError_(std::move(driverError)) {}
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

  SDL_Window* Window() const { return window_; }

 private:
  SDL_Window* window_;
  std::string withoutOpenGl_;
  std::string driverError_;
  void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace hillmesh
