// The real programs natively on Wayland, on the sway fixture: the window with its caption, of
// fixed size, so floating; forced into a tile, the frame scaled into it at its own proportions,
// and back at its own size once it floats again; the key commands from a keyboard with a US and
// with a Cyrillic layout; the progress captions; the close request. Screenshots go to the build
// tree for a look.
#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/overlay_pixels.h"
#include "support/png_writer.h"
#include "support/picture_waits.h"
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

// The back buffer every program asks for.
constexpr int FrameWidth = 400;
constexpr int FrameHeight = 300;

fs::path Built(const std::string& program) { return fs::path(HILLMESH_BIN_DIR) / program; }

// The surface, grey untextured or green, not the amber overlay: lit, with red near blue.
bool SurfacePixel(std::uint32_t p) {
  const int r = static_cast<int>((p >> 16) & 0xFF);
  const int b = static_cast<int>(p & 0xFF);
  return !NearColour(p, 0, 24) && std::abs(r - b) < 40;
}

struct Box {
  int Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive; empty when Right < Left
  bool Empty() const { return Right < Left; }
};
void PrintTo(const Box& b, std::ostream* os) {
  *os << "(" << b.Left << "," << b.Top << ")-(" << b.Right << "," << b.Bottom << ")";
}

int BelowOverlay(const RgbImage& image);

// Below the overlay, whose faint edges are near grey too.
Box SurfaceBox(const RgbImage& image) {
  Box box{image.Width, image.Height, -1, -1};
  for (int y = BelowOverlay(image); y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      if (SurfacePixel(image.At(x, y))) {
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x);
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y);
      }
  return box;
}

// The first row below the overlay, whose 80 rows in the frame stretch with the window.
int BelowOverlay(const RgbImage& image) {
  return (OverlayRows * image.Height + FrameHeight - 1) / FrameHeight;
}
int Lit(const RgbImage& image) { return LitPixels(image, BelowOverlay(image)); }
int White(const RgbImage& image) { return WhitePixels(image, BelowOverlay(image)); }
int Greenish(const RgbImage& image) { return GreenishPixels(image, BelowOverlay(image)); }

// Below the overlay, whose figures change by themselves.
int DifferingPixels(const RgbImage& a, const RgbImage& b) {
  return DifferingBelowOverlay(a, b, BelowOverlay(a));
}

class ViewerOnSway : public ::testing::Test {
 protected:
  // The keyboard is on the seat before the program starts, as on a desktop; with no layout,
  // the seat has none.
  void StartWith(const std::string& layout, const std::string& program,
                 std::string_view caption = facts::Caption) {
    if (!layout.empty()) {
      keyboard_.emplace(layout);
      ASSERT_TRUE(keyboard_->Ready()) << keyboard_->Error();
    }
    const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "sway";
    fs::create_directories(folder);
    program_.emplace(Built(program), CurrentEnvironment(),
                     (folder / (program + "_stderr.txt")).string());
    ASSERT_GT(program_->Pid(), 0);
    const auto window = swayprobe::WaitForWindow(program_->Pid());
    ASSERT_TRUE(window) << "no window of " << program << " in sway's tree";
    ASSERT_TRUE(swayprobe::WaitForTitle(program_->Pid(), caption)) << "title: " << Window().Title;
    // The first frames are drawn once the overlay shows.
    ASSERT_TRUE(WaitFor([](const RgbImage& image) { return FirstLineAmber(image, 200, 100) > 10; }))
        << "no overlay in the window";
  }

  swayprobe::SwayWindow Window() { return swayprobe::WindowOf(program_->Pid()); }
  RgbImage Capture() { return swayprobe::CaptureWindowOf(program_->Pid()); }

  void Save(const RgbImage& image, const std::string& name) {
    const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "screens";
    fs::create_directories(folder);
    std::string error;
    SavePng(image, (folder / ("sway_" + name + ".png")).string(), error);
  }

  template <class Predicate>
  bool WaitFor(Predicate&& predicate, std::chrono::milliseconds timeout = 10s) {
    return WaitForPicture([this] { return Capture(); }, predicate, timeout);
  }

  // The picture once two captures 150 ms apart agree.
  RgbImage Settled() {
    return SettledPicture([this] { return Capture(); }, DifferingPixels, 10s, IfUnsettled::Fail);
  }

  void Tap(std::uint32_t code) { ASSERT_TRUE(keyboard_->Tap(code)); }

  bool Command(const std::string& command) {
    std::string error;
    const bool ok =
        swayprobe::Command("[pid=" + std::to_string(program_->Pid()) + "] " + command, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  std::optional<WaylandKeyboard> keyboard_;
  std::optional<SpawnedProgram> program_;
};

// Lit pixels (the surface, the overlay) outside the rectangle; the rectangle's own edges
// are in it.
int LitOutside(const RgbImage& image, const Box& inside) {
  int count = 0;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      if (x < inside.Left || x > inside.Right || y < inside.Top || y > inside.Bottom)
        count += NearColour(image.At(x, y), 0, 24) ? 0 : 1;
  return count;
}

TEST_F(ViewerOnSway, TheWindowIsOfFixedSizeSoTheCompositorFloatsIt) {
  StartWith("us", "hillmesh-d3");
  // Its smallest and largest size are the same: sway floats such a window, at that size.
  const swayprobe::SwayWindow window = Window();
  EXPECT_TRUE(window.Floating);
  EXPECT_EQ(window.Inner.Width, FrameWidth);
  EXPECT_EQ(window.Inner.Height, FrameHeight);
  Tap(KEY_P);
  Save(Settled(), "d3_floating_400x300");
}

TEST_F(ViewerOnSway, ForcedIntoATileThePictureKeepsItsProportions) {
  StartWith("us", "hillmesh-d3");
  ASSERT_TRUE(Command("floating disable"));
  // Tiled alone on the 1280 x 800 output.
  ASSERT_TRUE(swayprobe::WaitForInnerSize(program_->Pid(), 1280, 800));
  Tap(KEY_P);
  Tap(KEY_S);
  ASSERT_TRUE(WaitFor([](const RgbImage& image) {
    return image.Width == 1280 && Lit(image) > 20000;
  })) << "no solid surface over the tile";
  const RgbImage tiled = Settled();
  Save(tiled, "d3_solid_tiled_1280x800");
  // The 4:3 frame 800 high: 1067 wide, from column 106 (800 * 4 / 3 = 1066.7, margins halved).
  // Stretched over the tile, the surface reaches past both sides of it.
  const Box frame{106, 0, 106 + 1067 - 1, 799};
  EXPECT_EQ(LitOutside(tiled, frame), 0);
  const Box surface = SurfaceBox(tiled);
  ASSERT_FALSE(surface.Empty());
  // Scaled up with the tile, not drawn at its own size in a corner.
  EXPECT_GT(surface.Right - surface.Left, FrameWidth + 20) << ::testing::PrintToString(surface);

  // Floating again, it takes its own size again, and the frame fills it.
  ASSERT_TRUE(Command("floating enable"));
  const auto floating = swayprobe::WaitForInnerSize(program_->Pid(), FrameWidth, FrameHeight);
  ASSERT_TRUE(floating) << "inner size: " << Window().Inner.Width << " x " << Window().Inner.Height;
  EXPECT_TRUE(floating->Floating);
  ASSERT_TRUE(WaitFor([](const RgbImage& image) { return image.Width == FrameWidth; }));
  const RgbImage own = Settled();
  Save(own, "d3_solid_floating_again");
  const Box back = SurfaceBox(own);
  // The picture at the tile was the frame at 800 / 300 times its size, moved by 106 columns.
  const auto near = [](int own, int large, int shift) {
    return std::abs(own * 800 / 300 + shift - large) <= 8;
  };
  EXPECT_TRUE(near(back.Left, surface.Left, 106) && near(back.Right, surface.Right, 106) &&
              near(back.Top, surface.Top, 0) && near(back.Bottom, surface.Bottom, 0))
      << "floating: " << ::testing::PrintToString(back)
      << ", tiled: " << ::testing::PrintToString(surface);
}

struct LayoutCase {
  const char* Layout;
  const char* P;  // what the layout puts where a US keyboard has P
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Layout; }

class KeysOnSway : public ViewerOnSway, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(KeysOnSway, PauseFillTextureAndLevelKeysAct) {
  const LayoutCase& c = GetParam();
  StartWith(c.Layout, "hillmesh-d3");
  // The layout is in place: on the Cyrillic one the key of P gives a Cyrillic letter.
  ASSERT_EQ(keyboard_->KeysymName(KEY_P), c.P);

  // P: the spin stops.
  const RgbImage first = Capture();
  ASSERT_TRUE(WaitFor([&](const RgbImage& image) { return DifferingPixels(image, first) > 50; }))
      << "the surface does not spin";
  Tap(KEY_P);
  const RgbImage wire = Settled();
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(DifferingPixels(Capture(), wire), 0) << "P did not pause";

  // Numpad plus: a finer mesh; numpad minus: the same picture again.
  Tap(KEY_KPPLUS);
  EXPECT_TRUE(WaitFor([&](const RgbImage& image) {
    return DifferingPixels(image, wire) > 100 && White(image) > White(wire);
  })) << "numpad plus did not raise the level";
  Tap(KEY_KPMINUS);
  EXPECT_TRUE(WaitFor([&](const RgbImage& image) { return DifferingPixels(image, wire) == 0; }))
      << "numpad minus did not bring the level back";

  // S: solid; W: the same wireframe again.
  const int wireLit = Lit(wire);
  Tap(KEY_S);
  EXPECT_TRUE(WaitFor([&](const RgbImage& image) { return Lit(image) > 3 * wireLit; }))
      << "S did not switch to solid";
  Tap(KEY_W);
  EXPECT_TRUE(WaitFor([&](const RgbImage& image) { return DifferingPixels(image, wire) == 0; }))
      << "W did not switch back to wireframe";

  // T: the texture, seen on the solid surface.
  Tap(KEY_S);
  ASSERT_TRUE(WaitFor([&](const RgbImage& image) { return Lit(image) > 3 * wireLit; }));
  EXPECT_EQ(Greenish(Settled()), 0);
  Tap(KEY_T);
  EXPECT_TRUE(WaitFor([](const RgbImage& image) { return Greenish(image) > 500; }))
      << "T did not turn the texture on";
  Save(Settled(), std::string("d3_textured_") + c.Layout);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeysOnSway,
                         ::testing::Values(LayoutCase{"us", "p"}, LayoutCase{"ru", "Cyrillic_ze"}),
                         [](const auto& info) { return std::string(info.param.Layout); });

// A typing tool's keyboard (its keymap names no layout) that comes with a key already down, as
// the tool's first key goes with its keymap, then types a key and goes; again and again, on a
// seat without another keyboard and beside a keyboard that stays (which never typed, so that
// the seat has no keyboard in use when the program starts). The program outlives every one,
// and the keys typed act. (The key down at its coming does not act: SDL takes no key as
// pressed that was down when its window got the keyboard, and drops its release.)
struct TypingToolCase {
  const char* Name;
  const char* StayingLayout;  // "" for none
};

void PrintTo(const TypingToolCase& c, std::ostream* os) { *os << c.Name; }

class TypingToolOnSway : public ViewerOnSway,
                         public ::testing::WithParamInterface<TypingToolCase> {};

TEST_P(TypingToolOnSway, TheProgramOutlivesAKeyboardThatComesAndGoesAndItsKeysAct) {
  StartWith(GetParam().StayingLayout, "hillmesh-d3");
  // Below the overlay, the spinning wireframe lights a few thousand pixels at most, the solid
  // surface tens of thousands.
  const auto solid = [](const RgbImage& image) { return Lit(image) > 10000; };
  const auto wireframe = [](const RgbImage& image) { return Lit(image) < 5000; };
  ASSERT_TRUE(WaitFor(wireframe));
  // The tool's key 1 (it types "p") is down as the keyboard comes, and stays down until key 2
  // has acted: the program then had the keyboard while key 1 was down. The compositor tells a
  // program of a keyboard only as it comes, so key 2 is typed until it acts or the deadline
  // passes.
  const auto typeWithTool = [&](const char* keysym, auto&& acted) {
    WaylandKeyboard tool(WaylandKeyboard::TypingTool{{"p", keysym}, 1});
    ASSERT_TRUE(tool.Ready()) << tool.Error();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
      ASSERT_TRUE(tool.Tap(2));
      done = WaitFor(acted, 300ms);
    }
    EXPECT_TRUE(done) << "the typing tool's " << keysym << " did not act";
    ASSERT_TRUE(tool.Release(1));
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    typeWithTool("s", solid);
    typeWithTool("w", wireframe);
    ASSERT_FALSE(program_->Exited(0ms))
        << "the program ended (status " << program_->ExitCode().value_or(-1) << ")";
  }
  // The keyboard that stays still acts once the tools have gone.
  if (keyboard_) {
    Tap(KEY_S);
    EXPECT_TRUE(WaitFor(solid)) << "the staying keyboard's S did not switch to solid";
  }
  EXPECT_FALSE(program_->Exited(0ms));
}

INSTANTIATE_TEST_SUITE_P(Seats, TypingToolOnSway,
                         ::testing::Values(TypingToolCase{"Alone", ""},
                                           TypingToolCase{"BesideAKeyboardThatStays", "us"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ViewerOnSway, ProgressCaptionsReachTheCompositorAndTheLastStays) {
  StartWith("us", "hillmesh-d50", "100% complete");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Window().Title, "100% complete");
}

TEST_F(ViewerOnSway, ACloseRequestEndsTheProgramWithStatusZero) {
  StartWith("us", "hillmesh-d3");
  // The desktop entry's id, by which docks match the window to its menu entry.
  EXPECT_EQ(Window().AppId, "org.hillmesh.hillmesh");
  ASSERT_TRUE(Command("kill"));
  ASSERT_TRUE(program_->Exited(5s)) << "the program did not end";
  EXPECT_EQ(program_->ExitCode(), 0);
  EXPECT_TRUE(swayprobe::WaitForWindowGone(program_->Pid()));
}

}  // namespace

}  // namespace hillmesh
