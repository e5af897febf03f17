// The opening the window system's tests on an X server share: the test's own connection to
// the server (the probe), the window system made on SDL's, and its main window shown and found
// as the window manager sees it. It checks nothing of the window itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/sdl/sdl_window_system.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

class SdlWindowOnX : public ::testing::Test {
 protected:
  // The probe, then the window system, its main window still hidden.
  void Open() {
    std::string error;
    probe = x11probe::OpenDisplay(error);
    ASSERT_TRUE(probe) << error;
    const Result created = CreateSdlWindowSystem(ws);
    ASSERT_TRUE(created.Succeeded() && ws) << created.Description;
  }

  // Shows the main window, finds it by its caption once it is on screen, and takes the
  // window-manager traffic of showing.
  void ShowAndFind() {
    ASSERT_TRUE(ws->ShowWindow().Succeeded());
    window = x11probe::FindWindowByCaption(probe.get(), MainWindowCaption);
    ASSERT_NE(window, 0u) << "no window with the caption appeared";
    ASSERT_TRUE(x11probe::WaitForOnScreen(probe.get(), window));
    ws->ProcessPendingEvents();
  }

  std::shared_ptr<x11probe::XDisplay> probe;
  std::unique_ptr<SdlWindowSystem> ws;
  x11probe::XWindow window = 0;
};

}  // namespace hillmesh
