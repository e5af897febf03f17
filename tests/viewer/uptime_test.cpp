// The real program with the system's clock at 25.5 days of uptime, where the 32-bit tick count
// has its sign bit set: in a time namespace (unshare -T, which needs root) the overlay's first
// line must come to read a frame rate, not stay at "0fps". The line is read by comparing it
// with candidate lines "0fps" to "149fps" that this test draws itself with the same device and
// font on a window of its own.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/degrees.h"
#include "platform/d3d8.h"
#include "support/program_facts.h"
#include "support/rgb_image.h"
#include "support/spawned_program.h"
#include "support/x11_window_probe.h"
#include "viewer/frm_main.h"
#include "viewer/viewer_window.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// 2,200,000 s: 25.46 days, a tick count of 2,200,000,000 ms, past 2^31.
constexpr const char* UptimeSeconds = "2200000";
constexpr int Candidates = 150;
// The first line's rectangle at 96 dpi, and where the candidates go on the test's window.
constexpr int LineWidth = facts::FirstLineRight, LineHeight = facts::FirstLineBottom;
constexpr int Columns = 5, Rows = 15, ColumnStep = 80, RowStep = 20;

RgbImage Cut(const RgbImage& image, int left, int top) {
  RgbImage tile{LineWidth, LineHeight, {}};
  if (image.Width < left + LineWidth || image.Height < top + LineHeight) return {};
  for (int y = 0; y < LineHeight; ++y)
    for (int x = 0; x < LineWidth; ++x) tile.Pixels.push_back(image.At(left + x, top + y));
  return tile;
}

bool Same(const RgbImage& a, const RgbImage& b) {
  if (a.Pixels.empty() || a.Pixels.size() != b.Pixels.size()) return false;
  for (std::size_t k = 0; k < a.Pixels.size(); ++k) {
    if (!NearColour(a.Pixels[k], b.Pixels[k], 8)) return false;
  }
  return true;
}

// The window's picture once two captures a little apart agree and show something.
RgbImage StillPicture(x11probe::XDisplay* display, x11probe::XWindow window) {
  RgbImage last;
  const auto deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    RgbImage image = x11probe::CaptureWindow(display, window);
    bool drawn = false;
    for (std::uint32_t p : image.Pixels) drawn = drawn || p != 0;
    if (drawn && image.Pixels == last.Pixels) return image;
    last = std::move(image);
    std::this_thread::sleep_for(50ms);
  }
  return {};
}

// The lines "<n>fps" for n from 0, as this program's device and font draw them.
std::vector<RgbImage> CandidateLines(x11probe::XDisplay* display, std::string& error) {
  ViewerWindow viewer;
  if (const testing::AssertionResult started = viewer.Start(RowOfDegree(3)); !started) {
    error = std::string("no viewer for the candidates: ") + started.message();
    return {};
  }
  frmMain& app = viewer.App();
  if (!app.Device || !app.OverlayFont) {
    error = "no device or font for the candidates";
    return {};
  }
  const x11probe::XWindow shown = x11probe::FindWindowByPid(display, getpid());
  if (shown == 0 || !x11probe::WaitForOnScreen(display, shown)) {
    error = "the candidates' window never showed";
    return {};
  }
  std::vector<RgbImage> lines;
  IDirect3DDevice8& device = *app.Device;
  for (int first = 0; first < Candidates; first += Columns * Rows) {
    (void)device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    (void)device.BeginScene();
    for (int k = 0; k < Columns * Rows && first + k < Candidates; ++k) {
      const std::int32_t left = (k % Columns) * ColumnStep, top = (k / Columns) * RowStep;
      (void)D3DXDrawText(app.D3DXObject.get(), app.OverlayFont.get(), facts::OverlayArgb,
                         std::to_string(first + k) + "fps",
                         RECT{left, top, left + LineWidth, top + LineHeight}, 0);
    }
    (void)device.EndScene();
    (void)device.Present(nullptr, nullptr, nullptr, nullptr);
    // Each frame's candidates differ from the last frame's, so a still picture is this one.
    const RgbImage picture = StillPicture(display, shown);
    for (int k = 0; k < Columns * Rows && first + k < Candidates; ++k) {
      lines.push_back(Cut(picture, (k % Columns) * ColumnStep, (k / Columns) * RowStep));
    }
  }
  return lines;
}

// The frame rate that `line` shows, or -1 when it is none of the candidates.
int Reading(const RgbImage& line, const std::vector<RgbImage>& candidates) {
  for (std::size_t n = 0; n < candidates.size(); ++n) {
    if (Same(line, candidates[n])) return static_cast<int>(n);
  }
  return -1;
}

// The process that unshare started: its one child.
pid_t ChildOf(pid_t parent) {
  const auto deadline = Clock::now() + 10s;
  do {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                           "/children");
    pid_t child = 0;
    if (children >> child && child > 0) return child;
    std::this_thread::sleep_for(20ms);
  } while (Clock::now() < deadline);
  return -1;
}

TEST(Uptime, AtTwentyFiveAndAHalfDaysTheOverlayShowsTheFrameRate) {
  if (geteuid() != 0) GTEST_SKIP() << "a time namespace (unshare -T) needs root";
  if (std::system("unshare -T --monotonic=1 --boottime=1 --fork true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "this system cannot make a time namespace (unshare -T failed)";
  }
  std::string error;
  const auto display = x11probe::OpenDisplay(error);
  ASSERT_NE(display, nullptr) << error;
  const std::vector<RgbImage> candidates = CandidateLines(display.get(), error);
  ASSERT_EQ(candidates.size(), static_cast<std::size_t>(Candidates)) << error;
  ASSERT_EQ(Reading(candidates[60], candidates), 60) << "the candidates do not tell lines apart";

  const fs::path work = fs::path(HILLMESH_TEST_WORK_DIR) / "uptime";
  fs::create_directories(work);
  const fs::path errors = work / "stderr.txt";
  const std::string seconds = std::string("--monotonic=") + UptimeSeconds;
  const std::string boot = std::string("--boottime=") + UptimeSeconds;
  SpawnedProgram unshare("/usr/bin/unshare",
                         {"-T", seconds, boot, "--fork", HILLMESH_BIN_DIR "/hillmesh-d3"},
                         CurrentEnvironment(), errors.string(), {});
  ASSERT_GT(unshare.Pid(), 0);
  const pid_t program = ChildOf(unshare.Pid());
  ASSERT_GT(program, 0) << "unshare started nothing: " << ReadWholeFile(errors);
  const x11probe::XWindow window = x11probe::FindWindowByPid(display.get(), program);
  ASSERT_NE(window, 0u) << "no window; the program said: " << ReadWholeFile(errors);
  ASSERT_TRUE(x11probe::WaitForOnScreen(display.get(), window));

  // The first refresh comes at the first frame (1fps) and the next, the frames of a whole
  // second, a second later: well within the deadline.
  int reading = -1;
  const auto deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    reading = Reading(Cut(x11probe::CaptureWindow(display.get(), window), 0, 0), candidates);
    if (reading > 1) break;
    std::this_thread::sleep_for(50ms);
  }
  (void)x11probe::SaveScreenshot(display.get(), window, (work / "overlay.png").string(), error);
  EXPECT_GT(reading, 1) << "the first line reads "
                        << (reading < 0 ? "none of 0fps to 149fps"
                                        : std::to_string(reading) + "fps")
                        << " at " << UptimeSeconds << " s of uptime";
  std::cout << "first line at " << UptimeSeconds << " s of uptime: " << reading << "fps\n";

  x11probe::RequestClose(display.get(), window);
  EXPECT_TRUE(unshare.Exited(10s));
  EXPECT_EQ(unshare.ExitCode(), 0);
}

}  // namespace

}  // namespace hillmesh
