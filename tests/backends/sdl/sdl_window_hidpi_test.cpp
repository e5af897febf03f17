// The main window and the font on a 144-dpi X server: sizes follow the display's resolution.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backends/sdl/sdl_window_on_x.h"

namespace hillmesh {

namespace {

using namespace x11probe;
using namespace std::chrono_literals;

class SdlWindowSystemAt144Dpi : public SdlWindowOnX {};

TEST_F(SdlWindowSystemAt144Dpi, InnerAreaAndFontGrowWithTheResolution) {
  Open();
  if (HasFatalFailure()) return;
  ShowAndFind();
  if (HasFatalFailure()) return;
  const ScreenRect inner = InnerRect(probe.get(), window);
  EXPECT_EQ(inner.Width, 600);  // 6000 x 4500 twips at 144 dpi
  EXPECT_EQ(inner.Height, 450);
  EXPECT_EQ(ws->InnerSize().Width, 600);
  EXPECT_EQ(ws->InnerSize().Height, 450);
  // Centred at that size: the frame's centre within the frame's own border sizes of the
  // screen's.
  const ScreenRect screen = ScreenSize(probe.get());
  ScreenRect frame = FrameRect(probe.get(), window);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (frame.Height <= inner.Height && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    frame = FrameRect(probe.get(), window);
  }
  ASSERT_GT(frame.Height, inner.Height) << "no title bar";
  const int slack = frame.Height - inner.Height;
  EXPECT_NEAR(frame.X + frame.Width / 2.0, screen.Width / 2.0, slack);
  EXPECT_NEAR(frame.Y + frame.Height / 2.0, screen.Height / 2.0, slack);

  std::shared_ptr<SystemFont> font;
  ASSERT_TRUE(ws->CreateSystemFont(font).Succeeded());
  ASSERT_TRUE(font->SetName("Verdana").Succeeded());
  ASSERT_TRUE(font->SetSize(10.0f).Succeeded());
  FontHandle handle;
  ASSERT_TRUE(font->GetHandle(handle).Succeeded());
  EXPECT_EQ(handle.PixelHeight, 20);
}

}  // namespace

}  // namespace hillmesh
