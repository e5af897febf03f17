// The display traits' rules: the system of SDL's driver, the resolution each system's readings
// give, and why a window has no OpenGL. Expected resolutions are worked by hand: 96 dpi per
// unit of an output's scale, or Xft.dpi as written, or pixels * 25.4 / millimetres.
#include "backends/sdl/display_traits.h"

#include <gtest/gtest.h>

#include <limits>

namespace hillmesh {

namespace {

TEST(DisplaySystemOfDriver, NamesX11AndWaylandAndNothingElse) {
  EXPECT_EQ(DisplaySystemOfDriver("x11"), DisplaySystem::X11);
  EXPECT_EQ(DisplaySystemOfDriver("wayland"), DisplaySystem::Wayland);
  for (const char* other : {"offscreen", "KMSDRM", "dummy", "", "waylandx", "x"}) {
    EXPECT_EQ(DisplaySystemOfDriver(other), DisplaySystem::Other) << other;
  }
  EXPECT_EQ(DisplaySystemOfDriver(nullptr), DisplaySystem::Other);
}

struct WaylandOutput {
  int OutputWidth;   // the output's own mode, pixels
  int DesktopWidth;  // its logical size
  float Reported;    // SDL's figure from the physical size
  float Dpi;
};

class WaylandResolution : public ::testing::TestWithParam<WaylandOutput> {};

TEST_P(WaylandResolution, IsNinetySixPerUnitOfTheOutputsScale) {
  const WaylandOutput& o = GetParam();
  EXPECT_EQ(WaylandDpi(o.OutputWidth, o.DesktopWidth, o.Reported), o.Dpi)
      << o.OutputWidth << " pixels over " << o.DesktopWidth << " units";
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, WaylandResolution,
    ::testing::Values(WaylandOutput{1280, 1280, 0.0f, 96.0f},
                      // Scale 2: the output's pixels are twice its logical size, never half.
                      WaylandOutput{2560, 1280, 0.0f, 192.0f},
                      WaylandOutput{3840, 1920, 110.0f, 192.0f},
                      WaylandOutput{1920, 1280, 0.0f, 144.0f},  // 1.5
                      WaylandOutput{1366, 911, 0.0f, 144.0f},   // 1.5, 143.95 rounded
                      WaylandOutput{1600, 1280, 0.0f, 120.0f},  // 1.25
                      // Neither mode known: SDL's figure, else 96.
                      WaylandOutput{0, 0, 110.0f, 110.0f}, WaylandOutput{1280, 0, 0.0f, 96.0f},
                      WaylandOutput{0, 0, std::numeric_limits<float>::quiet_NaN(), 96.0f}));

struct X11Screen {
  const char* XftDpi;  // as the resource database holds it; null when not set
  int Pixels;
  int Millimetres;
  float Dpi;
};

class X11Resolution : public ::testing::TestWithParam<X11Screen> {};

TEST_P(X11Resolution, IsTheDesktopsSettingElseTheScreens) {
  const X11Screen& x = GetParam();
  EXPECT_EQ(X11Dpi(x.XftDpi, x.Pixels, x.Millimetres), x.Dpi)
      << (x.XftDpi ? x.XftDpi : "(none)") << ", " << x.Pixels << " px / " << x.Millimetres;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, X11Resolution,
    ::testing::Values(X11Screen{nullptr, 1280, 339, 96.0f},  // 95.9 in whole dots
                      X11Screen{nullptr, 1280, 226, 144.0f}, X11Screen{"120", 1280, 339, 120.0f},
                      X11Screen{"96.9", 1280, 226, 96.9f},  // a fraction stays
                      X11Screen{"96,5", 1280, 339, 96.0f},  // a comma ends the number
                      X11Screen{"dpi", 1280, 226, 144.0f},  // no number: the screen's
                      X11Screen{nullptr, 1280, 0, 96.0f}));

TEST(WhyNoOpenGl, NamesGlxOnAnXServerWithoutItAndEglOnWayland) {
  EXPECT_EQ(WhyNoOpenGl(DisplaySystem::X11, false, "Couldn't find matching GLX visual"),
            "the X server has no GLX extension");
  EXPECT_EQ(WhyNoOpenGl(DisplaySystem::X11, true, "Couldn't find matching GLX visual"),
            "Couldn't find matching GLX visual");
  EXPECT_EQ(WhyNoOpenGl(DisplaySystem::Wayland, true, "Could not initialize EGL"),
            "EGL: Could not initialize EGL");
  EXPECT_EQ(WhyNoOpenGl(DisplaySystem::Other, true, "No OpenGL support in video driver"),
            "No OpenGL support in video driver");
}

}  // namespace

}  // namespace hillmesh
