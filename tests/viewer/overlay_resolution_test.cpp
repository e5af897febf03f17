// The window, the overlay font and the overlay's four lines at the display's resolution, over
// the real SDL window and OpenGL device: the resolution set by the X server (-dpi, told by
// HILLMESH_EXPECT_DPI) or by Xft.dpi merged into the server's resource database with xrdb.
// Each line the frame draws into its rectangle must read back exactly as the same text drawn
// with nothing to its right or below cut off. Screenshots go to the build tree for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "model/degrees.h"
#include "support/program_facts.h"
#include "support/rgb_image.h"
#include "support/x11_window_probe.h"
#include "viewer/frm_main.h"
#include "viewer/render_frame.h"
#include "viewer/viewer_window.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Worked by hand: 6000 x 4500 twips and 10 points at each resolution; the last overlay line's
// rectangle, 96-dpi values (0, 60, 150, 75) times dpi / 96.
struct AtResolution {
  int Dpi;
  int Width, Height;  // inner area, pixels
  int GlyphPixels;    // 10 points
  RECT LastLine;
};

constexpr AtResolution Resolutions[] = {
    {96, 400, 300, 13, {0, 60, 150, 75}},
    {144, 600, 450, 20, {0, 90, 225, 113}},  // 112.5 rounds up
    {192, 800, 600, 27, {0, 120, 300, 150}},
};

const AtResolution* Find(int dpi) {
  for (const AtResolution& r : Resolutions) {
    if (r.Dpi == dpi) return &r;
  }
  return nullptr;
}

int AmberPixels(const RgbImage& image) {
  int count = 0;
  for (std::uint32_t p : image.Pixels) count += NearColour(p, facts::OverlayRgb, 60) ? 1 : 0;
  return count;
}

// The window's picture once it shows amber and two captures a little apart agree.
RgbImage StillPicture(x11probe::XDisplay* display, x11probe::XWindow window) {
  RgbImage last;
  const auto deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    RgbImage image = x11probe::CaptureWindow(display, window);
    if (!image.Pixels.empty() && AmberPixels(image) > 0 && image.Pixels == last.Pixels) {
      return image;
    }
    last = std::move(image);
    std::this_thread::sleep_for(50ms);
  }
  return {};
}

// True once the window shows no amber at all.
bool WaitForBlank(x11probe::XDisplay* display, x11probe::XWindow window) {
  const auto deadline = Clock::now() + 10s;
  do {
    const RgbImage image = x11probe::CaptureWindow(display, window);
    if (!image.Pixels.empty() && AmberPixels(image) == 0) return true;
    std::this_thread::sleep_for(20ms);
  } while (Clock::now() < deadline);
  return false;
}

// How many pixels differ, and where (for the failure message).
int DifferingPixels(const RgbImage& a, const RgbImage& b, std::string& where) {
  if (a.Width != b.Width || a.Height != b.Height) return a.Width * a.Height + 1;
  int count = 0;
  int left = a.Width, top = a.Height, right = -1, bottom = -1;
  for (int y = 0; y < a.Height; ++y) {
    for (int x = 0; x < a.Width; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  where = "columns " + std::to_string(left) + " to " + std::to_string(right) + ", rows " +
          std::to_string(top) + " to " + std::to_string(bottom);
  return count;
}

void CheckWindowFontAndOverlay(const AtResolution& want, const std::string& name) {
  std::string error;
  const auto display = x11probe::OpenDisplay(error);
  ASSERT_NE(display, nullptr) << error;
  ViewerWindow viewer;
  ASSERT_TRUE(viewer.Start(RowOfDegree(3)));
  frmMain& app = viewer.App();
  const x11probe::XWindow shown = x11probe::FindWindowByPid(display.get(), getpid());
  ASSERT_NE(shown, 0u);
  ASSERT_TRUE(x11probe::WaitForOnScreen(display.get(), shown));

  const x11probe::ScreenRect inner = x11probe::InnerRect(display.get(), shown);
  EXPECT_EQ(inner.Width, want.Width);
  EXPECT_EQ(inner.Height, want.Height);
  FontHandle font;
  ASSERT_NE(app.FontInterface, nullptr);
  ASSERT_TRUE(app.FontInterface->GetHandle(font).Succeeded());
  EXPECT_EQ(font.PixelHeight, want.GlyphPixels);
  ASSERT_NE(app.OverlayFont, nullptr);

  // Only the overlay, with figures of a busy run: descenders in three lines, wide digits.
  app.Terrain.VertexBuffer.reset();
  app.FramesPerSecond = 1375;
  app.Terrain.LOD = 40;
  app.Terrain.TriangleCount = 3362;
  app.UpdateTimeMs = 98;
  const std::string texts[] = {"1375fps", "LOD: 40", "Triangles: 3362", "Update Time: 98ms"};
  const double scale = want.Dpi / 96.0;
  const int tops[] = {0, 20, 40, 60};
  IDirect3DDevice8& device = *app.Device;

  // The reference: each line from its own top-left corner, nothing cut off to its right or
  // below (the rectangle runs to the window's edges).
  ASSERT_TRUE(device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0).Succeeded());
  ASSERT_TRUE(device.BeginScene().Succeeded());
  for (int k = 0; k < 4; ++k) {
    const RECT whole{0, static_cast<std::int32_t>(std::lround(tops[k] * scale)), want.Width,
                     want.Height};
    ASSERT_TRUE(D3DXDrawText(app.D3DXObject.get(), app.OverlayFont.get(), facts::OverlayArgb,
                             texts[k], whole, 0)
                    .Succeeded());
  }
  ASSERT_TRUE(device.EndScene().Succeeded());
  ASSERT_TRUE(device.Present(nullptr, nullptr, nullptr, nullptr).Succeeded());
  const RgbImage reference = StillPicture(display.get(), shown);
  ASSERT_FALSE(reference.Pixels.empty()) << "the reference text never showed";

  // A blank frame between, so that the frame's picture cannot be the reference left over.
  ASSERT_TRUE(device.Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0).Succeeded());
  ASSERT_TRUE(device.Present(nullptr, nullptr, nullptr, nullptr).Succeeded());
  ASSERT_TRUE(WaitForBlank(display.get(), shown));

  ASSERT_TRUE(Render(app).Succeeded());
  ASSERT_TRUE(app.Running) << "the frame failed";
  const RgbImage frame = StillPicture(display.get(), shown);
  ASSERT_FALSE(frame.Pixels.empty()) << "the frame's overlay never showed";
  EXPECT_EQ(app.TextRect.left, want.LastLine.left);
  EXPECT_EQ(app.TextRect.top, want.LastLine.top);
  EXPECT_EQ(app.TextRect.right, want.LastLine.right);
  EXPECT_EQ(app.TextRect.bottom, want.LastLine.bottom);

  std::string where;
  const int differing = DifferingPixels(frame, reference, where);
  if (differing != 0 || !name.empty()) {
    const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "screens";
    fs::create_directories(folder);
    const std::string base = (folder / ("overlay_" + name)).string();
    (void)x11probe::SaveScreenshot(display.get(), shown, base + ".png", error);
  }
  EXPECT_EQ(differing, 0) << "pixels of the overlay cut off at " << want.Dpi << " dpi, " << where;
}

// The resolution the server was started with.
TEST(ServerResolution, WindowFontAndOverlayFollow) {
  const char* expected = std::getenv("HILLMESH_EXPECT_DPI");
  ASSERT_NE(expected, nullptr) << "HILLMESH_EXPECT_DPI names the server's resolution";
  const AtResolution* want = Find(std::atoi(expected));
  ASSERT_NE(want, nullptr) << expected;
  CheckWindowFontAndOverlay(*want, "server_" + std::to_string(want->Dpi) + "dpi");
}

class ResourceDatabase : public ::testing::TestWithParam<int> {};

// On a 96-dpi server, Xft.dpi merged into its resources as a desktop does.
TEST_P(ResourceDatabase, XftDpiSetsTheWindowFontAndOverlay) {
  const AtResolution* want = Find(GetParam());
  ASSERT_NE(want, nullptr);
  const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR);
  fs::create_directories(folder);
  const fs::path resources = folder / "xft_dpi.txt";
  std::ofstream(resources) << "Xft.dpi: " << want->Dpi << "\n";
  const std::string merge = "xrdb -nocpp -merge '" + resources.string() + "'";
  ASSERT_EQ(std::system(merge.c_str()), 0) << merge;
  CheckWindowFontAndOverlay(*want, "xft_" + std::to_string(want->Dpi) + "dpi");
}

// 96 last, which leaves the server as it was started.
INSTANTIATE_TEST_SUITE_P(Dpi, ResourceDatabase, ::testing::Values(144, 192, 96),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace

}  // namespace hillmesh
