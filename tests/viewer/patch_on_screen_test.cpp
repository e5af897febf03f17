// Where the patch stands on screen: the degree-3 viewer over the real SDL window and OpenGL
// device, solid and lit, paused at a known angle, read back from the X server. Its four
// corners are projected by a camera worked out here, not by the code's matrix builders, and
// the lit pixels must fill that box to within a few pixels, with background around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

#include "model/degrees.h"
#include "model/viewer_grid.h"
#include "support/program_facts.h"
#include "support/rgb_image.h"
#include "support/x11_window_probe.h"
#include "viewer/frm_main.h"
#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "viewer/viewer_window.h"

namespace hillmesh {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int Width = 400;  // the inner size at 96 dpi, in pixels
constexpr int Height = 300;
constexpr int OverlayBottom = 80;   // rows above hold the statistics text
constexpr int TolerancePixels = 3;  // a sharp corner can end a pixel or two short

struct ScreenPoint {
  double X, Y;  // pixels from the top left
};

// The camera, worked by hand. Eye (-50, 90, -50), at (5, 0, 5), up (0, 1, 0): the view axes
// are z = (55, -90, 55) / sqrt(14150), x = unit(up x z) = (1, 0, -1) / sqrt(2) and
// y = z x x. The projection's cot(fov / 2) for fov 1.0471966 is 1.7320527, the aspect 1, so
// clip x and y are that times the view x and y over the view depth; the viewport spans the
// whole 400 x 300 window, y downwards.
constexpr double Eye[3] = {-50.0, 90.0, -50.0};
constexpr double AxisX[3] = {0.707106781, 0.0, -0.707106781};
constexpr double AxisY[3] = {0.534994468, 0.653882128, 0.534994468};
constexpr double AxisZ[3] = {0.462364487, -0.756596433, 0.462364487};
constexpr double CotHalfFov = 1.73205266;

ScreenPoint Project(double x, double y, double z) {
  const double d[3] = {x - Eye[0], y - Eye[1], z - Eye[2]};
  const auto dot = [&d](const double(&a)[3]) { return a[0] * d[0] + a[1] * d[1] + a[2] * d[2]; };
  const double depth = dot(AxisZ);
  return {(1.0 + CotHalfFov * dot(AxisX) / depth) * Width / 2.0,
          (1.0 - CotHalfFov * dot(AxisY) / depth) * Height / 2.0};
}

// A patch point (u, v) at height h in the world: moved by (-0.5, 0, -0.5), turned about Y by
// the angle (3.14159 / 180 radians a degree, left-handed: x' = x cos + z sin, z' = z cos - x sin),
// stretched by (50, 10, 50).
ScreenPoint OnScreen(double u, double v, double h, double degrees) {
  const double a = degrees * 3.14159 / 180.0;
  const double x = u - 0.5;
  const double z = v - 0.5;
  return Project(50.0 * (x * std::cos(a) + z * std::sin(a)), 10.0 * h,
                 50.0 * (z * std::cos(a) - x * std::sin(a)));
}

struct Box {
  int Left = Width, Top = Height, Right = -1, Bottom = -1;  // pixels, inclusive
};

bool Lit(std::uint32_t p) { return !NearColour(p, 0x000000, 24); }

// The lit pixels below the overlay.
Box LitBox(const RgbImage& image) {
  Box box;
  for (int y = OverlayBottom; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      if (!Lit(image.At(x, y))) continue;
      box.Left = std::min(box.Left, x);
      box.Right = std::max(box.Right, x);
      box.Top = std::min(box.Top, y);
      box.Bottom = std::max(box.Bottom, y);
    }
  }
  return box;
}

bool SameBelowOverlay(const RgbImage& a, const RgbImage& b) {
  if (a.Width != b.Width || a.Height != b.Height || a.Pixels.empty()) return false;
  return std::equal(a.Pixels.begin() + static_cast<std::ptrdiff_t>(OverlayBottom) * a.Width,
                    a.Pixels.end(),
                    b.Pixels.begin() + static_cast<std::ptrdiff_t>(OverlayBottom) * b.Width);
}

// At start (0 degrees) and at a fractional angle well into the turn.
constexpr float Angles[] = {0.0f, 127.5f};

TEST(PatchOnScreen, TheLitBoxIsTheProjectionOfTheFourCorners) {
  std::string error;
  const auto display = x11probe::OpenDisplay(error);
  ASSERT_NE(display, nullptr) << error;
  ViewerWindow viewer;
  ASSERT_TRUE(viewer.Start(RowOfDegree(3)));
  frmMain& app = viewer.App();
  ASSERT_EQ(app.Terrain.LOD, 0);  // two triangles over the four corners
  KeyUp(app, facts::KeyS, 0);
  app.Paused = true;
  const x11probe::XWindow shown = x11probe::FindWindowByPid(display.get(), getpid());
  ASSERT_NE(shown, 0u);
  ASSERT_TRUE(x11probe::WaitForOnScreen(display.get(), shown));

  // The corners' heights are the grid's corner heights: (u, v) = (0, 0) carries H(3, 3),
  // (1, 0) H(0, 3), (0, 1) H(3, 0) and (1, 1) H(0, 0).
  const auto grid = ViewerControlGrid(3);
  const std::array<std::array<double, 3>, 4> corners = {{{0, 0, grid.Height(3, 3)},
                                                         {1, 0, grid.Height(0, 3)},
                                                         {0, 1, grid.Height(3, 0)},
                                                         {1, 1, grid.Height(0, 0)}}};

  RunLoopState loop = BeginRunLoop(app);
  RgbImage before = x11probe::CaptureWindow(display.get(), shown);  // no frame yet
  for (const float angle : Angles) {
    SCOPED_TRACE("at " + std::to_string(angle) + " degrees");
    double left = Width, right = -1, top = Height, bottom = -1;
    for (const auto& [u, v, h] : corners) {
      const ScreenPoint p = OnScreen(u, v, h, angle);
      left = std::min(left, p.X);
      right = std::max(right, p.X);
      top = std::min(top, p.Y);
      bottom = std::max(bottom, p.Y);
    }
    ASSERT_GT(top, OverlayBottom + TolerancePixels) << "a case whose box reaches the overlay";

    // Frames at this angle until two captures agree on a picture other than the one before.
    loop.Angle = angle;
    RgbImage last;
    RgbImage image;
    const auto deadline = Clock::now() + 10s;
    bool still = false;
    while (!still && Clock::now() < deadline) {
      ASSERT_TRUE(RunPass(app, loop));
      ASSERT_TRUE(app.Running);
      image = x11probe::CaptureWindow(display.get(), shown);
      still = SameBelowOverlay(last, image) && !SameBelowOverlay(before, image);
      last = image;
    }
    ASSERT_TRUE(still) << "no still picture at this angle within 10 s";
    before = image;
    ASSERT_EQ(image.Width, Width);
    ASSERT_EQ(image.Height, Height);

    EXPECT_TRUE(Lit(image.At(Width / 2, Height / 2))) << "the centre shows no patch";
    for (const auto& [x, y] : {std::pair{Width - 1, 0}, {0, Height - 1}, {Width - 1, Height - 1}}) {
      EXPECT_FALSE(Lit(image.At(x, y))) << "corner " << x << ", " << y;
    }
    // A pixel is drawn when its centre lies inside: the covered columns run from the first
    // centre at or right of the left edge to the last one left of the right edge.
    const Box seen = LitBox(image);
    EXPECT_NEAR(seen.Left, std::ceil(left - 0.5), TolerancePixels);
    EXPECT_NEAR(seen.Right, std::floor(right - 0.5), TolerancePixels);
    EXPECT_NEAR(seen.Top, std::ceil(top - 0.5), TolerancePixels);
    EXPECT_NEAR(seen.Bottom, std::floor(bottom - 0.5), TolerancePixels);
  }
}

}  // namespace

}  // namespace hillmesh
