// The real program on sway with two outputs, HEADLESS-1 at scale 1 and HEADLESS-2 at scale 2 to
// its right: moved from one to the other and back, started on the second, and its output's
// scale changed while it runs. The window keeps its logical size (400 x 300); its buffer follows
// the output's pixels and the overlay's glyphs its resolution. A real drawing at scale 2, not
// the scale-1 picture enlarged, is told by the paused wireframe: its lines stay one pixel wide,
// so it lights about twice the pixels of the scale-1 picture (an enlargement, four times).
// Screenshots go to the build tree for a look.
#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/overlay_pixels.h"
#include "support/picture_waits.h"
#include "support/png_writer.h"
#include "support/program_facts.h"
#include "support/rgb_image.h"
#include "support/spawned_program.h"
#include "support/surface_pixels.h"
#include "support/sway_probe.h"
#include "support/wayland_keyboard.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Lit pixels below the overlay, whose 80 rows at scale 1 are 160 at scale 2.
int LitBelowOverlay(const RgbImage& image, int scale) {
  return LitPixels(image, OverlayRows * scale);
}

class ResolutionOnSway : public ::testing::Test {
 protected:
  void TearDown() override {
    program_.reset();
    std::string error;
    (void)swayprobe::Command("output HEADLESS-1 scale 1", error);
    (void)swayprobe::Command("focus output HEADLESS-1", error);
  }

  // Starts the program on `output`, a few levels up (more lines to count), and pauses it in
  // wireframe once it has turned away from its edge-on start.
  void Start(const std::string& output) {
    keyboard_.emplace("us");
    ASSERT_TRUE(keyboard_->Ready()) << keyboard_->Error();
    std::string error;
    ASSERT_TRUE(swayprobe::Command("focus output " + output, error)) << error;
    const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "sway_two_outputs";
    fs::create_directories(folder);
    program_.emplace((fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3").string(), CurrentEnvironment(),
                     (folder / "hillmesh-d3_stderr.txt").string());
    ASSERT_GT(program_->Pid(), 0);
    ASSERT_TRUE(swayprobe::WaitForWindow(program_->Pid())) << "no window in sway's tree";
    ASSERT_TRUE(WaitFor([](const RgbImage& image) { return FirstLineAmber(image, 300, 60) > 10; }))
        << "no overlay in the window";
    for (int level = 0; level < 6; ++level) ASSERT_TRUE(keyboard_->Tap(KEY_KPPLUS));
    const RgbImage first = Capture();
    ASSERT_TRUE(WaitFor([&](const RgbImage& image) {
      return image.Width == first.Width && DifferingBelowOverlay(image, first, 0) > 2000;
    })) << "the surface does not spin";
    ASSERT_TRUE(keyboard_->Tap(KEY_P));
  }

  swayprobe::SwayWindow Window() { return swayprobe::WindowOf(program_->Pid()); }
  RgbImage Capture() { return swayprobe::CaptureWindowOf(program_->Pid()); }

  template <class Predicate>
  bool WaitFor(Predicate&& predicate, std::chrono::milliseconds timeout = 10s) {
    return WaitForPicture([this] { return Capture(); }, predicate, timeout);
  }

  // The picture at `scale` once the buffer has the output's pixels and two captures agree.
  RgbImage SettledAt(int scale) {
    EXPECT_TRUE(WaitFor([&](const RgbImage& image) {
      return image.Width == 400 * scale && FirstLineGlyphHeight(image, scale) > 0;
    })) << "the window's picture never came at scale "
        << scale;
    return SettledPicture(
        [this] { return Capture(); },
        [](const RgbImage& a, const RgbImage& b) { return DifferingBelowOverlay(a, b, 0); }, 10s,
        IfUnsettled::Fail);
  }

  void Save(const RgbImage& image, const std::string& name) {
    const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "screens";
    fs::create_directories(folder);
    std::string error;
    SavePng(image, (folder / ("sway_two_outputs_" + name + ".png")).string(), error);
  }

  bool Move(const std::string& output) {
    std::string error;
    const bool ok = swayprobe::Command(
        "[pid=" + std::to_string(program_->Pid()) + "] move to output " + output, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  // The picture at scale 2 is drawn at scale 2 when compared with the one at scale 1.
  static void ExpectDrawnAtTwice(const RgbImage& one, const RgbImage& two) {
    const int h1 = FirstLineGlyphHeight(one, 1);
    const int h2 = FirstLineGlyphHeight(two, 2);
    EXPECT_GT(h1, 5);
    EXPECT_LE(std::abs(h2 - 2 * h1), 1) << "glyphs " << h1 << " and " << h2 << " rows high";
    const double lit =
        static_cast<double>(LitBelowOverlay(two, 2)) / std::max(1, LitBelowOverlay(one, 1));
    EXPECT_GT(lit, 1.5);
    EXPECT_LT(lit, 3.0) << "lit pixels " << lit << " times those at scale 1: enlarged";
  }

  std::optional<WaylandKeyboard> keyboard_;
  std::optional<SpawnedProgram> program_;
};

TEST_F(ResolutionOnSway, MovedToTheOutputAtScaleTwoAndBackTheBufferAndFontFollow) {
  Start("HEADLESS-1");
  const RgbImage one = SettledAt(1);
  Save(one, "on_scale_1");
  ASSERT_TRUE(Move("HEADLESS-2"));
  const RgbImage two = SettledAt(2);
  Save(two, "moved_to_scale_2");
  EXPECT_EQ(Window().Inner.Width, 400);
  ExpectDrawnAtTwice(one, two);
  ASSERT_TRUE(Move("HEADLESS-1"));
  const RgbImage back = SettledAt(1);
  EXPECT_EQ(FirstLineGlyphHeight(back, 1), FirstLineGlyphHeight(one, 1));
  // Paused all along: the same picture as before the moves.
  EXPECT_EQ(DifferingBelowOverlay(back, one), 0);
}

TEST_F(ResolutionOnSway, StartedOnTheOutputAtScaleTwoItIsDrawnAtScaleTwo) {
  Start("HEADLESS-2");
  const RgbImage two = SettledAt(2);
  Save(two, "started_on_scale_2");
  ASSERT_TRUE(Move("HEADLESS-1"));
  const RgbImage one = SettledAt(1);
  ExpectDrawnAtTwice(one, two);
}

TEST_F(ResolutionOnSway, AScaleChangeOfItsOutputWhileItRunsIsFollowed) {
  Start("HEADLESS-1");
  const RgbImage one = SettledAt(1);
  std::string error;
  ASSERT_TRUE(swayprobe::Command("output HEADLESS-1 scale 2", error)) << error;
  // sway keeps a floating window where it was, now partly beyond the output's smaller logical
  // area: back into view, so that the whole picture can be taken.
  const std::string window = "[pid=" + std::to_string(program_->Pid()) + "] ";
  ASSERT_TRUE(swayprobe::Command(window + "move position center", error)) << error;
  const RgbImage two = SettledAt(2);
  Save(two, "scale_changed_to_2");
  EXPECT_EQ(Window().Inner.Width, 400);
  ExpectDrawnAtTwice(one, two);
  ASSERT_TRUE(swayprobe::Command("output HEADLESS-1 scale 1", error)) << error;
  const RgbImage again = SettledAt(1);
  EXPECT_EQ(DifferingBelowOverlay(again, one), 0);
}

}  // namespace

}  // namespace hillmesh
