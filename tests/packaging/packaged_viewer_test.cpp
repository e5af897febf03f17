// A viewer from the unpacked package, started as a user would, through its link in usr/bin,
// on the X server with its window manager: it must find texture.bmp beside the program it links
// to (T turns the surface green), and end with status 0 when the window manager closes it.
// Started from a working folder without a texture, so only the program's own folder can serve.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/program_on_x.h"
#include "support/rgb_image.h"
#include "support/surface_pixels.h"
#include "support/spawned_program.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PackagedViewer : public ProgramOnX<> {};

TEST_F(PackagedViewer, StartedThroughItsLinkFindsItsTextureAndClosesWithStatusZero) {
  const fs::path root(HILLMESH_PACKAGE_ROOT);
  const fs::path link = root / "usr/bin/hillmesh-d3";
  ASSERT_TRUE(fs::is_symlink(link)) << link;
  ASSERT_TRUE(fs::exists(root / "usr/lib/hillmesh/texture.bmp"));
  const fs::path work(HILLMESH_TEST_WORK_DIR);
  fs::create_directories(work);
  ASSERT_FALSE(fs::exists(work / "texture.bmp"));
  ASSERT_FALSE(fs::exists(link.parent_path() / "texture.bmp"));

  ASSERT_NO_FATAL_FAILURE(Connect());
  fs::current_path(work);
  ASSERT_NO_FATAL_FAILURE(StartProgram(link, CurrentEnvironment(), work / "stderr.txt"));
  ASSERT_TRUE(x11probe::FocusWindow(display_.get(), window_));
  ASSERT_NO_FATAL_FAILURE(WaitForOverlay());
  // Solid and still, so that only the texture can make the surface green.
  ASSERT_TRUE(x11probe::TapKey(display_.get(), XK_p));
  ASSERT_TRUE(x11probe::TapKey(display_.get(), XK_s));
  ASSERT_TRUE(WaitFor([](const RgbImage& image) { return LitPixels(image) > 10000; }));
  EXPECT_EQ(GreenishPixels(Capture()), 0);
  ASSERT_TRUE(x11probe::TapKey(display_.get(), XK_t));
  EXPECT_TRUE(WaitFor([](const RgbImage& image) { return GreenishPixels(image) > 500; }))
      << "the texture did not show: the viewer did not find it beside itself";
  std::string error;
  x11probe::SaveScreenshot(display_.get(), window_, (work / "textured.png").string(), error);

  x11probe::RequestClose(display_.get(), window_);
  ASSERT_TRUE(program_->Exited(5s)) << "the viewer did not end when closed";
  EXPECT_EQ(program_->ExitCode(), 0);
}

}  // namespace

}  // namespace hillmesh
