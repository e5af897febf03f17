// The viewer's own stack on the real platform for benchmarks: the SDL2 window system and the
// OpenGL device, with the main-window state of one program. Needs a display.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "backends/gl/gl_direct3d.h"
#include "model/degrees.h"
#include "viewer/allocator_settings.h"
#include "viewer/frm_main.h"
#include "viewer/viewer.h"
#include "backends/sdl/sdl_window_system.h"

namespace hillmesh {

struct ViewerOnScreen {
  std::unique_ptr<SdlWindowSystem> Window;
  std::unique_ptr<frmMain> App;

  // Opens the window for the program of `row`; the viewer has not started yet.
  // With the programs' malloc settings, set where main sets them.
  explicit ViewerOnScreen(const DegreeRow& row) {
    UseProgramMallocArenas();
    if (const Result opened = CreateSdlWindowSystem(Window); opened.Failed()) {
      std::fprintf(stderr, "cannot open a window: %s\n", opened.Description.c_str());
      std::exit(1);
    }
    FixProgramMallocThresholds();
    App = std::make_unique<frmMain>(row);
    App->Window = Window.get();
    GlSurface& surface = Window->Surface();
    const HWND deviceWindow = Window->WindowHandle();
    App->CreateDirectX = [&surface, deviceWindow](std::shared_ptr<IDirectX8>& out) {
      return CreateOpenGLDirectXOnWindow(surface, deviceWindow, out);
    };
    WireHandlers(*App);
  }
  ~ViewerOnScreen() {
    Window->SetHandlers(WindowHandlers{});
    App.reset();  // the device goes before its window
  }
  ViewerOnScreen(const ViewerOnScreen&) = delete;
  ViewerOnScreen& operator=(const ViewerOnScreen&) = delete;
};

}  // namespace hillmesh
