// The main window on a 320 x 240 X server, smaller than the window's 400 x 300 pixels at
// 96 dpi: centring it would put the title bar, with its caption and close button, above the
// screen's top edge. It goes to the top-left corner instead, frame and all.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backends/sdl/sdl_window_on_x.h"

namespace hillmesh {

namespace {

using namespace x11probe;
using namespace std::chrono_literals;

class SdlWindowSystemOnASmallScreen : public SdlWindowOnX {};

TEST_F(SdlWindowSystemOnASmallScreen, TheTitleBarIsOnTheScreen) {
  Open();
  if (HasFatalFailure()) return;
  ASSERT_EQ(ScreenSize(probe.get()).Width, 320);
  ASSERT_EQ(ScreenSize(probe.get()).Height, 240);
  ShowAndFind();
  if (HasFatalFailure()) return;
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
