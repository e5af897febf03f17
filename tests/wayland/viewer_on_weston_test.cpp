// A real program as an X client of weston's XWayland, under weston's X window manager: weston
// gives its window the keyboard by itself, and the keys act (T turns the texture on).
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/program_on_x.h"
#include "support/rgb_image.h"
#include "support/surface_pixels.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ViewerOnWeston : public ProgramOnX<> {
 protected:
  void SetUp() override { Connect(); }

  RgbImage Settled() { return SettledBelowOverlay(10s, IfUnsettled::Fail); }

  void Save(const std::string& name) {
    const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "screens";
    fs::create_directories(folder);
    std::string error;
    x11probe::SaveScreenshot(display_.get(), window_, (folder / (name + ".png")).string(), error);
  }
};

TEST_F(ViewerOnWeston, GetsTheKeyboardAndItsKeysAct) {
  const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "weston";
  fs::create_directories(folder);
  ASSERT_NO_FATAL_FAILURE(StartProgram(fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3",
                                       CurrentEnvironment(), folder / "stderr.txt"));
  // Nobody asks for it: the window manager gives a new window the keyboard, or nobody does.
  ASSERT_TRUE(x11probe::WaitForFocus(display_.get(), window_))
      << "weston's window manager did not give the window the keyboard";
  ASSERT_NO_FATAL_FAILURE(WaitForOverlay());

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
