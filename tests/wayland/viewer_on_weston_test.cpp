// A real program as an X client of weston's XWayland, under weston's X window manager: weston
// gives its window the keyboard by itself, and the keys act (T turns the texture on).
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/picture_waits.h"
#include "support/rgb_image.h"
#include "support/spawned_program.h"
#include "support/surface_pixels.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* MainCaption = "Cubic Patches For Terrain Rendering";
constexpr std::uint32_t Amber = 0xFFCC00;

int AmberPixels(const RgbImage& image) {
  int count = 0;
  for (int y = 0; y < 15 && y < image.Height; ++y)
    for (int x = 0; x < 75 && x < image.Width; ++x) count += NearColour(image.At(x, y), Amber, 60);
  return count;
}

int DifferingPixels(const RgbImage& a, const RgbImage& b) {
  if (a.Width != b.Width || a.Height != b.Height) return a.Width * a.Height + 1;
  int count = 0;
  for (int y = OverlayRows; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x) count += NearColour(a.At(x, y), b.At(x, y), 8) ? 0 : 1;
  return count;
}

class ViewerOnWeston : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    display_ = x11probe::OpenDisplay(error);
    ASSERT_NE(display_, nullptr) << error;
  }

  RgbImage Capture() { return x11probe::CaptureWindow(display_.get(), window_); }

  template <class Predicate>
  bool WaitFor(Predicate&& predicate, std::chrono::milliseconds timeout = 10s) {
    return WaitForPicture([this] { return Capture(); }, predicate, timeout);
  }

  RgbImage Settled() {
    return SettledPicture([this] { return Capture(); }, DifferingPixels, 10s, IfUnsettled::Fail);
  }

  void Save(const std::string& name) {
    const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "screens";
    fs::create_directories(folder);
    std::string error;
    x11probe::SaveScreenshot(display_.get(), window_, (folder / (name + ".png")).string(), error);
  }

  void Tap(x11probe::XKeySym key) { ASSERT_TRUE(x11probe::TapKey(display_.get(), key)); }

  std::shared_ptr<x11probe::XDisplay> display_;
  std::optional<SpawnedProgram> program_;
  x11probe::XWindow window_ = 0;
};

TEST_F(ViewerOnWeston, GetsTheKeyboardAndItsKeysAct) {
  const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "weston";
  fs::create_directories(folder);
  program_.emplace(fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3", CurrentEnvironment(),
                   (folder / "stderr.txt").string());
  ASSERT_GT(program_->Pid(), 0);
  window_ = x11probe::FindWindowByPid(display_.get(), program_->Pid());
  ASSERT_NE(window_, 0u) << "no window on XWayland";
  ASSERT_TRUE(x11probe::WaitForOnScreen(display_.get(), window_));
  ASSERT_TRUE(x11probe::WaitForCaption(display_.get(), window_, MainCaption));
  // Nobody asks for it: the window manager gives a new window the keyboard, or nobody does.
  ASSERT_TRUE(x11probe::WaitForFocus(display_.get(), window_))
      << "weston's window manager did not give the window the keyboard";
  ASSERT_TRUE(WaitFor([](const RgbImage& image) { return AmberPixels(image) > 10; }));

  Tap(XK_p);
  Tap(XK_s);
  ASSERT_TRUE(WaitFor([](const RgbImage& image) { return LitPixels(image) > 10000; }))
      << "S did not switch to solid";
  const RgbImage plain = Settled();
  EXPECT_EQ(GreenishPixels(plain), 0);
  Tap(XK_t);
  const bool textured = WaitFor([](const RgbImage& image) { return GreenishPixels(image) > 500; });
  Save("weston_d3_textured");
  EXPECT_TRUE(textured) << "T did not turn the texture on";
}

}  // namespace

}  // namespace hillmesh
