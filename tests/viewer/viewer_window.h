// The on-screen tests' opening: a real SDL window with one program's main-window state on it,
// started and running. It draws with the OpenGL device on the window unless the test brings
// other graphics. At the end the window's handlers are taken off first, then the state goes
// (its device before the window), then the window: also when a test stops half way.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "backends/sdl/sdl_window_system.h"
#include "model/degrees.h"
#include "viewer/frm_main.h"
#include "viewer/gl_app_on_window.h"
#include "viewer/load.h"
#include "viewer/viewer.h"

namespace hillmesh {

class ViewerWindow {
 public:
  using GraphicsFactory = std::function<Result(std::shared_ptr<IDirectX8>&)>;

  ViewerWindow() = default;
  ~ViewerWindow() {
    if (window_) window_->SetHandlers(WindowHandlers{});
    app_.reset();
  }
  ViewerWindow(const ViewerWindow&) = delete;
  ViewerWindow& operator=(const ViewerWindow&) = delete;

  // Opens the window and starts the viewer of `row` on it: StartUp succeeds and leaves it
  // running. `graphics`, when given, stands in for the OpenGL device.
  testing::AssertionResult Start(const DegreeRow& row, GraphicsFactory graphics = nullptr) {
    const Result opened = CreateSdlWindowSystem(window_);
    if (!opened.Succeeded() || !window_) {
      return testing::AssertionFailure() << "no window: " << opened.Description;
    }
    app_ = GlAppOnWindow(*window_, row);
    if (graphics) app_->CreateDirectX = std::move(graphics);
    if (!StartUp(*app_)) return testing::AssertionFailure() << "StartUp failed";
    if (!app_->Running) return testing::AssertionFailure() << "not running after StartUp";
    return testing::AssertionSuccess();
  }

  frmMain& App() { return *app_; }
  SdlWindowSystem& Window() { return *window_; }

 private:
  std::unique_ptr<SdlWindowSystem> window_;
  std::unique_ptr<frmMain> app_;
};

}  // namespace hillmesh
