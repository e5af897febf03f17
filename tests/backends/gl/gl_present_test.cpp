// Present into a window of another size than the back buffer, as a tiling window manager or a
// compositor gives one: the whole back buffer is scaled into the window at its own
// proportions, centred, black around it, and the back buffer keeps its own size. Back at the
// asked size the frame is drawn as it always is, pixel for pixel. The window's pixels are read
// from the X server, as a person would see them.
#include <SDL.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>
#include <thread>

#include "backends/gl/gl_test_device.h"
#include "backends/gl/gl_test_hooks.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t Black = 0x000000;

class GlPresentTest : public GlDeviceTest {
 protected:
  void TearDown() override {
    font_.reset();  // before its device and window
    GlDeviceTest::TearDown();
  }

  // Resizes the window and waits until its drawable has the new size.
  bool Resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      SDL_PumpEvents();
      const ClientSize size = surface_->DrawableSize();
      if (size.Width == width && size.Height == height) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // A blue back buffer with a red top-left quarter (200 x 150 of 400 x 300) and a line of
  // text last in its top-right corner, as the overlay's is, presented: the text's clip must
  // not hold back the scaling into the window.
  void PresentQuarterFrame() {
    if (font_ == nullptr) {
      const FontHandle dejaVu{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13};
      ASSERT_OK(D3DXCreateFont(d3dx_.get(), device_.get(), dejaVu, font_));
    }
    ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0));
    const D3DRECT quarter{0, 0, TestWidth / 2, TestHeight / 2};
    ASSERT_OK(device_->Clear(1, &quarter, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0));
    ASSERT_OK(device_->BeginScene());
    ASSERT_OK(
        D3DXDrawText(d3dx_.get(), font_.get(), 0xFFFFCC00, "60fps", RECT{350, 0, 400, 15}, 0));
    ASSERT_OK(device_->EndScene());
    ASSERT_OK(device_->Present(nullptr, nullptr, nullptr, nullptr));
  }

  struct Probe {
    int X, Y;  // window pixels
    std::uint32_t Colour;
  };

  // Presents frames until the window shows every probe's colour, or the deadline passes; the
  // last picture stays in `seen`.
  bool WindowShows(std::initializer_list<Probe> probes, RgbImage& seen) {
    std::string error;
    const auto display = x11probe::OpenDisplay(error);
    if (display == nullptr) return false;
    const x11probe::XWindow window =
        x11probe::FindWindowByCaption(display.get(), "hillmesh gl test");
    if (window == 0) return false;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      PresentQuarterFrame();
      seen = x11probe::CaptureWindow(display.get(), window);
      bool all = seen.Width > 0;
      for (const Probe& p : probes) {
        all = all && p.X < seen.Width && p.Y < seen.Height &&
              NearColour(seen.At(p.X, p.Y), p.Colour, 8);
      }
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::shared_ptr<ID3DXFont> font_;
};

// A still scene's kept picture at each window size equals the frame drawn afresh, byte for
// byte, and is in fact shown: the target changes between the window and the device's own
// framebuffer. A second draw after the kept pass meets the pass's depth: the larger square
// behind shows only around the front one. A frame that only clears shows only the clear.
TEST_F(GlPresentTest, AStillSceneKeptAtEachWindowSizeIsTheSceneDrawnAfresh) {
  SetLitScene(ColorValue{0.5f, 0.25f, 1.0f, 1.0f});
  const auto front = MakeBuffer(Quad(-0.6f, -0.5f, 0.4f, 0.7f, 0.5f));
  const auto behind = MakeBuffer(Quad(-0.8f, -0.8f, 0.8f, 0.8f, 0.8f));
  D3DMATERIAL8 white{};
  white.Diffuse = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  D3DMATERIAL8 green{};
  green.Diffuse = ColorValue{0.2f, 1.0f, 0.2f, 1.0f};
  RecordFramesAtPresent(*device_);
  const auto frame = [&] {
    ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    ASSERT_OK(device_->BeginScene());
    ASSERT_OK(device_->SetMaterial(white));
    ASSERT_OK(device_->SetStreamSource(0, front.get(), PatchVertexStride));
    ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    ASSERT_OK(device_->SetMaterial(green));
    ASSERT_OK(device_->SetStreamSource(0, behind.get(), PatchVertexStride));
    ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    ASSERT_OK(device_->EndScene());
    ASSERT_OK(device_->Present(nullptr, nullptr, nullptr, nullptr));
  };
  for (const auto& [width, height] : {std::pair{520, 420}, {400, 300}, {300, 500}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    ASSERT_TRUE(Resize(width, height));
    frame();  // the device takes up a new window size at a present
    const std::uint64_t shownBefore = GetGlKeptScenesShown(*device_);
    for (int f = 0; f < 3; ++f) frame();
    EXPECT_EQ(GetGlKeptScenesShown(*device_), shownBefore + 1);
    const std::vector<std::uint8_t> shown = LastFrameAtPresent(*device_);
    SetGlKeepsScenes(*device_, false);
    frame();
    SetGlKeepsScenes(*device_, true);
    const std::vector<std::uint8_t> drawn = LastFrameAtPresent(*device_);
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(shown == drawn) << "the kept picture differs from the frame drawn afresh";
    // Then a frame that only clears, while the picture is still kept: all of it the colour.
    for (int f = 0; f < 2; ++f) frame();
    ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0));
    ASSERT_OK(device_->Present(nullptr, nullptr, nullptr, nullptr));
    const std::vector<std::uint8_t> cleared = LastFrameAtPresent(*device_);
    ASSERT_EQ(cleared.size(), std::size_t{TestWidth} * TestHeight * 4);
    std::size_t notRed = 0;
    for (std::size_t i = 0; i < cleared.size(); i += 4) {
      notRed += cleared[i] != 255 || cleared[i + 1] != 0 || cleared[i + 2] != 0 ? 1 : 0;
    }
    EXPECT_EQ(notRed, 0u) << "pixels of the clear-only frame that are not its colour";
  }
}

TEST_F(GlPresentTest, AWindowOfAnotherSizeShowsTheWholeBackBufferAtItsProportions) {
  ASSERT_TRUE(Resize(800, 600));
  RgbImage seen;
  // Twice the size: the red quarter covers the window's top-left 400 x 300, blue the rest,
  // to the far corner. Drawn in the corner unstretched, (300, 200) would be blue and
  // (780, 580) no part of the frame.
  EXPECT_TRUE(WindowShows({{100, 100, Red},
                           {300, 200, Red},
                           {390, 290, Red},
                           {420, 100, Blue},
                           {100, 320, Blue},
                           {600, 450, Blue},
                           {780, 580, Blue}},
                          seen));
  SavePicture(seen, "gl_present_stretched");
  // The back buffer kept the size it was made with.
  EXPECT_EQ(seen.Width, 800);
  ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0));
  const D3DRECT quarter{0, 0, TestWidth / 2, TestHeight / 2};
  ASSERT_OK(device_->Clear(1, &quarter, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0));
  const RgbImage back = ReadBack();
  ASSERT_EQ(back.Width, TestWidth);
  ASSERT_EQ(back.Height, TestHeight);
  EXPECT_EQ(back.At(199, 149), Red);
  EXPECT_EQ(back.At(200, 150), Blue);
  ASSERT_OK(device_->Present(nullptr, nullptr, nullptr, nullptr));

  // Narrower and taller than asked: 300 x 225 from row 112 to row 336, black above and below
  // (112 rows above, 113 below: the odd margin's row goes below). Stretched, (5, 5) would be
  // red and (290, 440) blue; a row low, row 112 would be black and row 337 blue.
  ASSERT_TRUE(Resize(300, 450));
  EXPECT_TRUE(WindowShows({{5, 5, Black},
                           {150, 105, Black},
                           {5, 111, Black},
                           {5, 112, Red},
                           {290, 336, Blue},
                           {290, 337, Black},
                           {5, 118, Red},
                           {140, 215, Red},
                           {160, 235, Blue},
                           {290, 330, Blue},
                           {150, 344, Black},
                           {290, 440, Black}},
                          seen));
  SavePicture(seen, "gl_present_tall");

  // Wider than asked: the frame at its own size, 200 black columns either side.
  ASSERT_TRUE(Resize(800, 300));
  EXPECT_TRUE(WindowShows({{190, 150, Black},
                           {210, 10, Red},
                           {390, 140, Red},
                           {590, 290, Blue},
                           {610, 150, Black},
                           {790, 10, Black}},
                          seen));

  // Back at the asked size: the frame as drawn, the quarter's edge exactly where it was set.
  ASSERT_TRUE(Resize(TestWidth, TestHeight));
  EXPECT_TRUE(WindowShows(
      {{0, 0, Red}, {199, 149, Red}, {200, 149, Blue}, {199, 150, Blue}, {399, 299, Blue}}, seen));
  EXPECT_EQ(seen.Width, TestWidth);
}

}  // namespace

}  // namespace hillmesh
