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

#include "support/overlay_pixels.h"
#include "support/program_on_x.h"
#include "support/rgb_image.h"
#include "support/surface_pixels.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

class KeyboardLayout : public ProgramOnX<::testing::TestWithParam<LayoutCase>> {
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
    Connect();  // after the change: it reads the new key map
  }
  void TearDown() override { SetLayout("us"); }

  void Start() {
    const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "layouts" / GetParam().Layout;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path bin(HILLMESH_BIN_DIR);
    fs::copy_file(bin / "hillmesh-d3", folder / "hillmesh-d3");
    fs::copy_file(bin / "texture.bmp", folder / "texture.bmp");
    ASSERT_NO_FATAL_FAILURE(
        StartProgram(folder / "hillmesh-d3", CurrentEnvironment(), folder / "stderr.txt"));
    ASSERT_TRUE(x11probe::FocusWindow(display_.get(), window_));
    ASSERT_NO_FATAL_FAILURE(WaitForOverlay());
  }

  RgbImage Settled() { return SettledBelowOverlay(5s, IfUnsettled::ReturnLast); }

  // The key that carries `name` in the layout now set.
  void Tap(const char* name) {
    const KeySym keysym = XStringToKeysym(name);
    ASSERT_NE(keysym, static_cast<KeySym>(NoSymbol)) << name;
    ASSERT_TRUE(x11probe::TapKey(display_.get(), keysym)) << "no key gives " << name;
  }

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
  ASSERT_TRUE(
      WaitFor([&](const RgbImage& image) { return DifferingBelowOverlay(image, first) > 50; }));
  Tap(c.P);
  const RgbImage wire = Settled();
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(DifferingBelowOverlay(Capture(), wire), 0) << "P did not pause";

  // S: solid; W: the same wireframe again.
  const int wireLit = LitPixels(wire);
  Tap(c.S);
  EXPECT_TRUE(WaitFor([&](const RgbImage& image) { return LitPixels(image) > 3 * wireLit; }))
      << "S did not switch to solid";
  Tap(c.W);
  EXPECT_TRUE(WaitFor([&](const RgbImage& image) {
    return DifferingBelowOverlay(image, wire) == 0;
  })) << "W did not switch back to wireframe";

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
