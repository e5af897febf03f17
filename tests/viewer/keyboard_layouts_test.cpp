// The key commands of a real program under keyboard layouts other than US: Cyrillic, where
// the keys give no Latin letter and count by position, and French AZERTY, where W is on
// another key and counts by its letter. The layout is set on a server of this test's own, so
// that it cannot reach the other X-server tests.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "support/picture_waits.h"
#include "support/rgb_image.h"
#include "support/surface_pixels.h"
#include "support/spawned_program.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* MainCaption = "Cubic Patches For Terrain Rendering";
constexpr std::uint32_t Amber = 0xFFCC00;

struct LayoutCase {
  const char* Layout;
  // The keysyms this layout puts on the keys that carry P, T, S and W on a US keyboard, or
  // (AZERTY) the keys that carry those letters.
  const char* P;
  const char* T;
  const char* S;
  const char* W;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Layout; }

bool SetLayout(const std::string& layout) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr) return false;
  const std::string command = "setxkbmap -display '" + std::string(display) + "' " + layout;
  return std::system(command.c_str()) == 0;
}

int AmberPixels(const RgbImage& image) {
  int count = 0;
  for (int y = 0; y < 15 && y < image.Height; ++y)
    for (int x = 0; x < 75 && x < image.Width; ++x) count += NearColour(image.At(x, y), Amber, 60);
  return count;
}
int DifferingPixels(const RgbImage& a, const RgbImage& b) {
  if (a.Width != b.Width || a.Height != b.Height) return a.Width * a.Height + 1;
  int count = 0;
  for (int y = 80; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x) count += NearColour(a.At(x, y), b.At(x, y), 8) ? 0 : 1;
  return count;
}

class KeyboardLayout : public ::testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(SetLayout("us"));
    {
      auto us = x11probe::OpenDisplay(error);
      ASSERT_NE(us, nullptr) << error;
      usP_ = XKeysymToKeycode(us.get(), XK_p);
      usW_ = XKeysymToKeycode(us.get(), XK_w);
    }
    ASSERT_TRUE(SetLayout(GetParam().Layout)) << "setxkbmap " << GetParam().Layout;
    display_ = x11probe::OpenDisplay(error);  // after the change: it reads the new key map
    ASSERT_NE(display_, nullptr) << error;
  }
  void TearDown() override { SetLayout("us"); }

  void Start() {
    const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "layouts" / GetParam().Layout;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path bin(HILLMESH_BIN_DIR);
    fs::copy_file(bin / "hillmesh-d3", folder / "hillmesh-d3");
    fs::copy_file(bin / "texture.bmp", folder / "texture.bmp");
    program_.emplace((folder / "hillmesh-d3").string(), CurrentEnvironment(),
                     (folder / "stderr.txt").string());
    ASSERT_GT(program_->Pid(), 0);
    window_ = x11probe::FindWindowByPid(display_.get(), program_->Pid());
    ASSERT_NE(window_, 0u) << "no window";
    ASSERT_TRUE(x11probe::WaitForOnScreen(display_.get(), window_));
    ASSERT_TRUE(x11probe::WaitForCaption(display_.get(), window_, MainCaption));
    ASSERT_TRUE(x11probe::FocusWindow(display_.get(), window_));
    ASSERT_TRUE(WaitFor([](const RgbImage& image) { return AmberPixels(image) > 10; }));
  }

  RgbImage Capture() { return x11probe::CaptureWindow(display_.get(), window_); }

  template <class Predicate>
  bool WaitFor(Predicate&& predicate, std::chrono::milliseconds timeout = 10s) {
    return WaitForPicture([this] { return Capture(); }, predicate, timeout);
  }

  RgbImage Settled() {
    return SettledPicture([this] { return Capture(); }, DifferingPixels, 5s,
                          IfUnsettled::ReturnLast);
  }

  // The key that carries `name` in the layout now set.
  void Tap(const char* name) {
    const KeySym keysym = XStringToKeysym(name);
    ASSERT_NE(keysym, static_cast<KeySym>(NoSymbol)) << name;
    ASSERT_TRUE(x11probe::TapKey(display_.get(), keysym)) << "no key gives " << name;
  }

  std::shared_ptr<x11probe::XDisplay> display_;
  std::optional<SpawnedProgram> program_;
  x11probe::XWindow window_ = 0;
  KeyCode usP_ = 0;
  KeyCode usW_ = 0;
};

TEST_P(KeyboardLayout, PauseFillAndTextureKeysWork) {
  const LayoutCase& c = GetParam();
  // The layout is really in place: Cyrillic has no Latin P and its ze is where P was; on
  // AZERTY W has moved.
  const KeyCode p = XKeysymToKeycode(display_.get(), XStringToKeysym(c.P));
  const KeyCode w = XKeysymToKeycode(display_.get(), XStringToKeysym(c.W));
  if (std::string(c.Layout) == "ru") {
    EXPECT_EQ(XKeysymToKeycode(display_.get(), XK_p), 0);
    EXPECT_EQ(p, usP_);
  } else {
    EXPECT_NE(w, usW_);
  }
  Start();

  // P: the spin stops.
  const RgbImage first = Capture();
  ASSERT_TRUE(WaitFor([&](const RgbImage& image) { return DifferingPixels(image, first) > 50; }));
  Tap(c.P);
  const RgbImage wire = Settled();
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(DifferingPixels(Capture(), wire), 0) << "P did not pause";

  // S: solid; W: the same wireframe again.
  const int wireLit = LitPixels(wire);
  Tap(c.S);
  EXPECT_TRUE(WaitFor([&](const RgbImage& image) { return LitPixels(image) > 3 * wireLit; }))
      << "S did not switch to solid";
  Tap(c.W);
  EXPECT_TRUE(WaitFor([&](const RgbImage& image) { return DifferingPixels(image, wire) == 0; }))
      << "W did not switch back to wireframe";

  // T: the texture, seen on the solid surface.
  Tap(c.S);
  ASSERT_TRUE(WaitFor([&](const RgbImage& image) { return LitPixels(image) > 3 * wireLit; }));
  EXPECT_EQ(GreenishPixels(Settled()), 0);
  Tap(c.T);
  EXPECT_TRUE(WaitFor([](const RgbImage& image) { return GreenishPixels(image) > 500; }))
      << "T did not turn the texture on";
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyboardLayout,
                         ::testing::Values(LayoutCase{"ru", "Cyrillic_ze", "Cyrillic_ie",
                                                      "Cyrillic_yeru", "Cyrillic_tse"},
                                           LayoutCase{"fr", "p", "t", "s", "w"}),
                         [](const auto& info) { return std::string(info.param.Layout); });

}  // namespace

}  // namespace hillmesh
