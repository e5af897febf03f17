// The real program on an X server while the desktop changes its resolution: Xft.dpi merged into
// the server's resources with xrdb, and Xft/DPI from an X settings manager (xsettingsd), which
// wins while it runs. The window keeps its size in twips (400 x 300 at 96 dpi, 800 x 600 at
// 192, 600 x 450 at 144), the overlay's glyphs follow, and the level, the spin angle, the pause
// and the fill stay: back at 96 dpi the paused picture is the one from before, pixel for pixel.
// On the server whose resources the tests set, one test at a time.
#include <X11/keysym.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/overlay_pixels.h"
#include "support/program_on_x.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path WorkFolder() {
  const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR);
  fs::create_directories(folder);
  return folder;
}

// Xft.dpi merged into the server's resource database, as a desktop does.
bool MergeXftDpi(int dpi) {
  const fs::path resources = WorkFolder() / "xft_dpi.txt";
  std::ofstream(resources) << "Xft.dpi: " << dpi << "\n";
  const std::string merge = "xrdb -nocpp -merge '" + resources.string() + "'";
  return std::system(merge.c_str()) == 0;
}

class ResolutionOnX : public ProgramOnX<> {
 protected:
  void SetUp() override {
    Connect();
    ASSERT_TRUE(MergeXftDpi(96));
  }
  void TearDown() override {
    program_.reset();
    settings_.reset();
    EXPECT_TRUE(MergeXftDpi(96));
  }

  // The degree-3 program a few levels up, solid, spun a little and paused.
  void Start() {
    ASSERT_NO_FATAL_FAILURE(StartProgram(fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3",
                                         CurrentEnvironment(), WorkFolder() / "stderr.txt"));
    ASSERT_TRUE(x11probe::FocusWindow(display_.get(), window_));
    ASSERT_NO_FATAL_FAILURE(WaitForOverlay());
    Tap(XK_KP_Add);
    Tap(XK_KP_Add);
    Tap(XK_s);
    const RgbImage first = Capture();
    ASSERT_TRUE(WaitFor([&](const RgbImage& image) {
      return DifferingBelowOverlay(image, first) > 500;
    })) << "the surface does not spin";
    Tap(XK_p);
  }

  // The picture once the window is `width` x `height` and still.
  RgbImage SettledAt(int width, int height) {
    EXPECT_TRUE(WaitFor([&](const RgbImage& image) {
      return image.Width == width && image.Height == height && FirstLineGlyphHeight(image, 1) > 0;
    })) << "the window never became "
        << width << " x " << height;
    const x11probe::ScreenRect inner = x11probe::InnerRect(display_.get(), window_);
    EXPECT_EQ(inner.Width, width);
    EXPECT_EQ(inner.Height, height);
    return SettledBelowOverlay(10s, IfUnsettled::Fail);
  }

  void Save(const std::string& name) {
    std::string error;
    const fs::path folder = WorkFolder() / "screens";
    fs::create_directories(folder);
    x11probe::SaveScreenshot(display_.get(), window_, (folder / (name + ".png")).string(), error);
  }

  // Writes the settings manager's configuration: Xft/DPI of `dpi`.
  static fs::path SettingsAt(int dpi) {
    const fs::path config = WorkFolder() / "xsettingsd.conf";
    std::ofstream(config) << "Xft/DPI " << dpi * 1024 << "\n";
    return config;
  }

  // Starts an X settings manager that sets Xft/DPI to `dpi`.
  void StartSettingsManager(int dpi) {
    const fs::path config = SettingsAt(dpi);
    settings_.emplace("/usr/bin/xsettingsd", std::vector<std::string>{"-c", config.string()},
                      CurrentEnvironment(), (WorkFolder() / "xsettingsd_stderr.txt").string(),
                      std::string());
    ASSERT_GT(settings_->Pid(), 0);
  }

  std::optional<SpawnedProgram> settings_;
};

TEST_F(ResolutionOnX, XftDpiMergedWhileItRunsIsFollowedAndTheStateStays) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const RgbImage at96 = SettledAt(400, 300);
  const int glyphs96 = FirstLineGlyphHeight(at96, 1);
  ASSERT_TRUE(MergeXftDpi(192));
  const RgbImage at192 = SettledAt(800, 600);
  Save("xft_dpi_192_while_running");
  EXPECT_LE(std::abs(FirstLineGlyphHeight(at192, 2) - 2 * glyphs96), 1)
      << "glyphs " << glyphs96 << " and " << FirstLineGlyphHeight(at192, 2) << " rows high";
  // Solid and paused still: lit all over, and still.
  EXPECT_GT(LitPixels(at192, 2 * OverlayRows), 4 * LitPixels(at96) * 3 / 4);
  ASSERT_TRUE(MergeXftDpi(96));
  const RgbImage back = SettledAt(400, 300);
  EXPECT_EQ(FirstLineGlyphHeight(back, 1), glyphs96);
  EXPECT_EQ(DifferingBelowOverlay(back, at96), 0) << "the level, angle, pause or fill changed";
}

TEST_F(ResolutionOnX, XftDpiOfASettingsManagerWinsWhileItRuns) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const RgbImage at96 = SettledAt(400, 300);
  ASSERT_NO_FATAL_FAILURE(StartSettingsManager(144));
  const RgbImage at144 = SettledAt(600, 450);
  Save("xsettings_dpi_144_while_running");
  EXPECT_LE(std::abs(FirstLineGlyphHeight(at144, 1.5) - 20), 1);
  // A new setting from the manager, which reads its configuration again on SIGHUP (as a
  // desktop's scale dialog sends one).
  SettingsAt(192);
  ASSERT_EQ(kill(settings_->Pid(), SIGHUP), 0);
  (void)SettledAt(800, 600);
  // Without a manager, the resources' Xft.dpi again.
  settings_.reset();
  const RgbImage back = SettledAt(400, 300);
  EXPECT_EQ(DifferingBelowOverlay(back, at96), 0) << "the level, angle, pause or fill changed";
}

}  // namespace

}  // namespace hillmesh
