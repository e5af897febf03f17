// A main-window state wired to the OpenGL device on a real SDL window, for the tests that draw
// on screen. The viewer has not started yet; the caller keeps the window alive past the state.
#pragma once

#include <memory>

#include "backends/gl/gl_direct3d.h"
#include "backends/sdl/sdl_window_system.h"
#include "model/degrees.h"
#include "viewer/frm_main.h"
#include "viewer/viewer.h"

namespace hillmesh {

inline std::unique_ptr<frmMain> GlAppOnWindow(SdlWindowSystem& window, const DegreeRow& row) {
  auto app = std::make_unique<frmMain>(row);
  app->Window = &window;
  GlSurface& surface = window.Surface();
  const HWND deviceWindow = window.WindowHandle();
  app->CreateDirectX = [&surface, deviceWindow](std::shared_ptr<IDirectX8>& out) {
    return CreateOpenGLDirectXOnWindow(surface, deviceWindow, out);
  };
  WireHandlers(*app);
  return app;
}

}  // namespace hillmesh
