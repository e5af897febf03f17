// The main window on a 320 x 240 X server, smaller than the window's 400 x 300 pixels at
// 96 dpi: centring it would put the title bar, with its caption and close button, above the
// screen's top edge. It goes to the top-left corner instead, frame and all.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backends/sdl/sdl_window_system.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

using namespace x11probe;
using namespace std::chrono_literals;

TEST(SdlWindowSystemOnASmallScreen, TheTitleBarIsOnTheScreen) {
  std::string error;
  auto probe = OpenDisplay(error);
  ASSERT_TRUE(probe) << error;
  ASSERT_EQ(ScreenSize(probe.get()).Width, 320);
  ASSERT_EQ(ScreenSize(probe.get()).Height, 240);
  std::unique_ptr<SdlWindowSystem> ws;
  const Result created = CreateSdlWindowSystem(ws);
  ASSERT_TRUE(created.Succeeded()) << created.Description;
  ASSERT_TRUE(ws->ShowWindow().Succeeded());
  const XWindow window = FindWindowByCaption(probe.get(), MainWindowCaption);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitForOnScreen(probe.get(), window));
  // The window manager says how large its frame is once it has framed the window.
  ScreenRect inner = InnerRect(probe.get(), window);
  ScreenRect frame = FrameRect(probe.get(), window);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (frame.Height <= inner.Height && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    inner = InnerRect(probe.get(), window);
    frame = FrameRect(probe.get(), window);
  }
  ASSERT_GT(frame.Height, inner.Height) << "no title bar";
  EXPECT_EQ(inner.Width, 400);
  EXPECT_EQ(inner.Height, 300);
  EXPECT_EQ(frame.X, 0);
  EXPECT_EQ(frame.Y, 0);
}

}  // namespace

}  // namespace hillmesh
