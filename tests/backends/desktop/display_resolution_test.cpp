// The display's resolution and the sizes that follow from it, worked by hand.
#include "backends/desktop/display_resolution.h"

#include <gtest/gtest.h>

#include <limits>

namespace hillmesh {

namespace {

struct ResolutionCase {
  float ReportedDpi;
  int Width;
  int Height;
  int TenPoints;
  int Overlay[3];  // the overlay's 15, 75 and 150 pixels of a 96-dpi display
};

class ResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ResolutionTest, InnerAreaFontAndOverlayFollowTheDpi) {
  const ResolutionCase& c = GetParam();
  const float dpi = UsableDpi(c.ReportedDpi);
  EXPECT_EQ(TwipsToPixels(6000, dpi), c.Width);
  EXPECT_EQ(TwipsToPixels(4500, dpi), c.Height);
  EXPECT_EQ(PointsToPixels(10.0f, dpi), c.TenPoints);
  EXPECT_EQ(Pixels96ToPixels(15, dpi), c.Overlay[0]);
  EXPECT_EQ(Pixels96ToPixels(75, dpi), c.Overlay[1]);
  EXPECT_EQ(Pixels96ToPixels(150, dpi), c.Overlay[2]);
}

// 144 dpi: 15 x 1.5 = 22.5 and 75 x 1.5 = 112.5 round up; 120 dpi: 18.75, 93.75, 187.5.
INSTANTIATE_TEST_SUITE_P(
    Dpi, ResolutionTest,
    ::testing::Values(ResolutionCase{96.0f, 400, 300, 13, {15, 75, 150}},
                      ResolutionCase{144.0f, 600, 450, 20, {23, 113, 225}},
                      ResolutionCase{120.0f, 500, 375, 17, {19, 94, 188}},
                      ResolutionCase{192.0f, 800, 600, 27, {30, 150, 300}},
                      // measured, not exactly 96
                      ResolutionCase{95.9f, 400, 300, 13, {15, 75, 150}},
                      // The display reports none: 96.
                      ResolutionCase{0.0f, 400, 300, 13, {15, 75, 150}},
                      ResolutionCase{-1.0f, 400, 300, 13, {15, 75, 150}},
                      ResolutionCase{
                          std::numeric_limits<float>::quiet_NaN(), 400, 300, 13, {15, 75, 150}}));

TEST(DisplayDpi, ScreenSizeGivesWholeDotsAndDesktopSettingWins) {
  EXPECT_EQ(ScreenDpi(1280, 339), 96.0f);  // 95.9 from whole millimetres
  EXPECT_EQ(ScreenDpi(1280, 226), 144.0f);
  EXPECT_EQ(ScreenDpi(1920, 508), 96.0f);
  EXPECT_EQ(ScreenDpi(1280, 0), 0.0f);
  EXPECT_EQ(ChooseDpi(120.0f, 96.0f), 120.0f);
  EXPECT_EQ(ChooseDpi(0.0f, 144.0f), 144.0f);
  EXPECT_EQ(ChooseDpi(0.0f, 0.0f), 96.0f);
  EXPECT_EQ(ChooseDpi(std::numeric_limits<float>::quiet_NaN(), 0.0f), 96.0f);
}

TEST(WaylandDpi, TheOutputsScaleGivesNinetySixPerUnitAndTheLogicalSizeFollows) {
  // An output's pixels across against its logical size across, as sway reports them.
  EXPECT_EQ(ScaleDpi(1280, 1280), 96.0f);
  EXPECT_EQ(ScaleDpi(1280, 640), 192.0f);
  EXPECT_EQ(ScaleDpi(1280, 853), 144.0f);   // scale 1.5, the logical size cut to whole units
  EXPECT_EQ(ScaleDpi(1280, 1024), 120.0f);  // 1.25
  EXPECT_EQ(ScaleDpi(3840, 1280), 288.0f);
  // Scale 1.5 on a 1366-pixel output whose logical size was rounded up to 911: 143.95 dots
  // per inch, which round to 144 (not cut to 143).
  EXPECT_EQ(ScaleDpi(1366, 911), 144.0f);
  EXPECT_EQ(ScaleDpi(0, 1280), 0.0f);
  EXPECT_EQ(ScaleDpi(1280, 0), 0.0f);
  // 400 x 300 pixels at 192 dpi is a 200 x 150 surface at scale 2; 600 x 450 at 144 dpi is
  // 400 x 300 at 1.5; at 96, or an unusable figure, the same numbers.
  EXPECT_EQ(LogicalSize(800, 192.0f), 400);
  EXPECT_EQ(LogicalSize(600, 144.0f), 400);
  EXPECT_EQ(LogicalSize(450, 144.0f), 300);
  EXPECT_EQ(LogicalSize(500, 120.0f), 400);
  EXPECT_EQ(LogicalSize(400, 96.0f), 400);
  EXPECT_EQ(LogicalSize(400, 0.0f), 400);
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

}  // namespace

}  // namespace hillmesh
