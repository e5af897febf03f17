// A viewer from the unpacked package, started as a user would, through its link in usr/bin,
// on the X server with its window manager: it must find texture.bmp beside the program it links
// to (T turns the surface green), and end with status 0 when the window manager closes it.
// Started from a working folder without a texture, so only the program's own folder can serve.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/overlay_pixels.h"
#include "support/rgb_image.h"
#include "support/surface_pixels.h"
#include "support/spawned_program.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(PackagedViewer, StartedThroughItsLinkFindsItsTextureAndClosesWithStatusZero) {
  const fs::path root(HILLMESH_PACKAGE_ROOT);
  const fs::path link = root / "usr/bin/hillmesh-d3";
  ASSERT_TRUE(fs::is_symlink(link)) << link;
  ASSERT_TRUE(fs::exists(root / "usr/lib/hillmesh/texture.bmp"));
  const fs::path work(HILLMESH_TEST_WORK_DIR);
  fs::create_directories(work);
  ASSERT_FALSE(fs::exists(work / "texture.bmp"));
  ASSERT_FALSE(fs::exists(link.parent_path() / "texture.bmp"));

  std::string error;
  const auto display = x11probe::OpenDisplay(error);
  ASSERT_NE(display, nullptr) << error;
  fs::current_path(work);
  SpawnedProgram program(link.string(), CurrentEnvironment(), (work / "stderr.txt").string());
  ASSERT_GT(program.Pid(), 0);
  const x11probe::XWindow window = x11probe::FindWindowByPid(display.get(), program.Pid());
  ASSERT_NE(window, 0u) << "no window for " << link;
  ASSERT_TRUE(x11probe::WaitForOnScreen(display.get(), window));
  ASSERT_TRUE(x11probe::FocusWindow(display.get(), window));

  const auto waitFor = [&](auto&& predicate, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = Clock::now() + timeout;
    do {
      const RgbImage image = x11probe::CaptureWindow(display.get(), window);
      if (!image.Pixels.empty() && predicate(image)) return true;
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return false;
  };
  ASSERT_TRUE(waitFor([](const RgbImage& image) { return FirstLineAmber(image) > 10; }));
  // Solid and still, so that only the texture can make the surface green.
  ASSERT_TRUE(x11probe::TapKey(display.get(), XK_p));
  ASSERT_TRUE(x11probe::TapKey(display.get(), XK_s));
  ASSERT_TRUE(waitFor([](const RgbImage& image) { return LitPixels(image) > 10000; }));
  EXPECT_EQ(GreenishPixels(x11probe::CaptureWindow(display.get(), window)), 0);
  ASSERT_TRUE(x11probe::TapKey(display.get(), XK_t));
  EXPECT_TRUE(waitFor([](const RgbImage& image) { return GreenishPixels(image) > 500; }))
      << "the texture did not show: the viewer did not find it beside itself";
  x11probe::SaveScreenshot(display.get(), window, (work / "textured.png").string(), error);

  x11probe::RequestClose(display.get(), window);
  ASSERT_TRUE(program.Exited(5s)) << "the viewer did not end when closed";
  EXPECT_EQ(program.ExitCode(), 0);
}

}  // namespace

}  // namespace hillmesh
