// Where a frame goes in a window of another size: one table of frame and window sizes, each
// rectangle worked by hand (scale = the smaller of the two ratios, the other side rounded,
// the margins halved and rounded down).
#include "backends/gl/gl_frame_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace hillmesh {

namespace {

struct FitCase {
  int FrameWidth, FrameHeight, WindowWidth, WindowHeight;
  int X, Y, Width, Height;  // expected
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.FrameWidth << "x" << c.FrameHeight << " in " << c.WindowWidth << "x" << c.WindowHeight;
}

class FitFrameTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitFrameTest, KeepsTheFramesProportionsCentred) {
  const FitCase& c = GetParam();
  const FrameRect r = FitFrame(c.FrameWidth, c.FrameHeight, c.WindowWidth, c.WindowHeight);
  EXPECT_EQ(r.X, c.X);
  EXPECT_EQ(r.Y, c.Y);
  EXPECT_EQ(r.Width, c.Width);
  EXPECT_EQ(r.Height, c.Height);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FitFrameTest,
    ::testing::Values(
        // The same proportions: the whole window, larger or smaller.
        FitCase{400, 300, 400, 300, 0, 0, 400, 300}, FitCase{400, 300, 800, 600, 0, 0, 800, 600},
        FitCase{400, 300, 200, 150, 0, 0, 200, 150},
        // sway's whole 1280 x 800 output: 800 high, 800 * 4 / 3 = 1066.7 -> 1067 wide,
        // (1280 - 1067) / 2 = 106.5 -> 106 from the left.
        FitCase{400, 300, 1280, 800, 106, 0, 1067, 800},
        // Two tiles side by side on it, 640 x 800: 640 wide, 480 high, 160 above.
        FitCase{400, 300, 640, 800, 0, 160, 640, 480},
        // Narrower and taller: 300 wide, 225 high, (450 - 225) / 2 = 112.5 -> 112.
        FitCase{400, 300, 300, 450, 0, 112, 300, 225},
        // Wide: 300 high, 400 wide, 200 either side.
        FitCase{400, 300, 800, 300, 200, 0, 400, 300},
        // A 600 x 450 frame (scale 1.5) in an 800 x 600 window (scale 2): the whole window.
        FitCase{600, 450, 800, 600, 0, 0, 800, 600},
        // Rounding to nearest: 401 x 300 in 1000 x 1000 -> 1000 x 748.1 -> 748, 126 above.
        FitCase{401, 300, 1000, 1000, 0, 126, 1000, 748},
        // Rounded, not cut: 480 * 1001 / 640 = 750.75 -> 751 high, (1000 - 751) / 2 = 124.5
        // -> 124 above.
        FitCase{640, 480, 1001, 1000, 0, 124, 1001, 751},
        // Sizes near the int range multiply without overflow.
        FitCase{4, 3, 2000000000, 3, 999999998, 0, 4, 3},
        // Nothing to fit, or nowhere to put it.
        FitCase{0, 300, 800, 600, 0, 0, 0, 0}, FitCase{400, 300, 0, 600, 0, 0, 0, 0},
        FitCase{400, 300, 800, -1, 0, 0, 0, 0}));

}  // namespace

}  // namespace hillmesh
