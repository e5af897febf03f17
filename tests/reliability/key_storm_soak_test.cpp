// 2,000 key releases against a real program under the X server: runs of numpad plus up to
// level 100 and minus down to 0, mixed with P, T, S, W and keys that do nothing. A close through
// the window manager must then end it with status 0 within two seconds, and its resident memory
// must be within 6 MB of what it was after the first run to level 100 (not in the sanitizer
// tree, whose allocator keeps what is freed for a while).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/program_facts.h"
#include "support/rgb_image.h"
#include "support/spawned_program.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int StormReleases = 2000;
constexpr int MaximumLevel = 100;
// Generous: the driver's drawing threads keep scene memory that swings by 3 MB and more between
// two readings at the same level when the machine is busy (the anonymous part went from 32.8 to
// 36.0 MB while the file part stayed put). A leak of 4 kB or more per rebuild still shows: the
// storm rebuilds about 1,900 times.
constexpr long RssToleranceKb = 6 * 1024;

// A kB field of /proc/<pid>/status ("VmRSS", "RssAnon", ...); -1 when it cannot be read.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}
long ResidentNowKb(pid_t pid) { return StatusKb(pid, "VmRSS"); }

// The storm: the first run up to level 100 from `startLevel`, then runs down to 0 and up to
// 100 with a few other keys between every ten level keys, and other keys to make up the count.
// P always comes twice in a row, so that between bursts the patch spins (see Drain).
std::vector<x11probe::XKeySym> Storm(int startLevel, int& firstRunLength) {
  const std::vector<std::vector<x11probe::XKeySym>> others = {
      {XK_p, XK_p}, {XK_t}, {XK_s}, {XK_a}, {XK_w}, {XK_minus}, {XK_KP_Multiply}, {XK_z}};
  std::vector<x11probe::XKeySym> keys(static_cast<std::size_t>(MaximumLevel - startLevel),
                                      XK_KP_Add);
  // The first run ends with a pause and a tour of the four ways of drawing (wireframe or solid,
  // with or without texture), so that what the driver and the device set up once for each (a
  // still scene's kept picture among them) is in both figures.
  for (x11probe::XKeySym key : {XK_p, XK_p, XK_t, XK_s, XK_t, XK_w}) keys.push_back(key);
  firstRunLength = static_cast<int>(keys.size());
  std::size_t other = 0;
  const auto addOther = [&] {
    for (x11probe::XKeySym key : others[other % others.size()]) keys.push_back(key);
    ++other;
  };
  const auto addRun = [&](x11probe::XKeySym key) {
    for (int i = 1; i <= MaximumLevel; ++i) {
      keys.push_back(key);
      if (i % 10 == 0) addOther();
    }
  };
  // A full cycle down and up, with the others, is at most this long.
  const std::size_t cycle = 2 * MaximumLevel + 2 * (MaximumLevel / 10) * 2;
  while (keys.size() + cycle <= StormReleases) {
    addRun(XK_KP_Subtract);
    addRun(XK_KP_Add);
  }
  while (keys.size() < StormReleases) addOther();
  keys.resize(StormReleases);  // an unfinished P pair at the very end is harmless
  if (keys.back() == XK_p) keys.back() = XK_a;
  return keys;
}

// The driver's drawing threads take and give back memory frame by frame, so one reading can
// be megabytes off either way: the least of a few readings over a second is the floor.
long ResidentKb(pid_t pid) {
  long least = -1;
  for (int i = 0; i < 40; ++i) {
    const long now = ResidentNowKb(pid);
    if (now > 0 && (least < 0 || now < least)) least = now;
    std::this_thread::sleep_for(25ms);
  }
  return least;
}

bool SameBelowOverlay(const RgbImage& a, const RgbImage& b) {
  if (a.Width != b.Width || a.Height != b.Height || a.Pixels.empty()) return false;
  const std::size_t from = static_cast<std::size_t>(80) * static_cast<std::size_t>(a.Width);
  return std::equal(a.Pixels.begin() + static_cast<std::ptrdiff_t>(from), a.Pixels.end(),
                    b.Pixels.begin() + static_cast<std::ptrdiff_t>(from));
}

class KeyStorm : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    display_ = x11probe::OpenDisplay(error);
    ASSERT_NE(display_, nullptr) << error;
  }

  // The program has handled every key sent so far once two frames were drawn after the keys
  // reached it: the pass of the first frame asks for input and handles all that waits, and the
  // second frame is drawn after that. While it is busy with keys it draws nothing, so a still
  // picture means "not yet". (The patch spins, so each new frame shows.)
  ::testing::AssertionResult Drain(std::chrono::milliseconds timeout = 60s) {
    const auto deadline = Clock::now() + timeout;
    RgbImage last = x11probe::CaptureWindow(display_.get(), window_);
    int newFrames = 0;
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
      RgbImage next = x11probe::CaptureWindow(display_.get(), window_);
      if (next.Pixels.empty()) return ::testing::AssertionFailure() << "window not viewable";
      if (!SameBelowOverlay(last, next)) {
        if (++newFrames == 3) return ::testing::AssertionSuccess();
        last = std::move(next);
      }
    }
    return ::testing::AssertionFailure() << "no new frames within " << timeout.count() << " ms";
  }

  // Until the overlay's level lines differ from `before`: the program has handled a level key.
  ::testing::AssertionResult WaitForLevelLinesOtherThan(const std::vector<bool>& before,
                                                        std::chrono::milliseconds timeout = 60s) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      if (OtherLines(LevelLines(), before)) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(5ms);
    }
    return ::testing::AssertionFailure()
           << "the level lines did not change within " << timeout.count() << " ms of a level key";
  }

  // Until three captures in a row agree below the overlay: a paused patch.
  ::testing::AssertionResult WaitForStillPicture(std::chrono::milliseconds timeout = 60s) {
    const auto deadline = Clock::now() + timeout;
    RgbImage last = x11probe::CaptureWindow(display_.get(), window_);
    int same = 0;
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
      RgbImage next = x11probe::CaptureWindow(display_.get(), window_);
      same = SameBelowOverlay(last, next) ? same + 1 : 0;
      if (same == 2) return ::testing::AssertionSuccess();
      last = std::move(next);
    }
    return ::testing::AssertionFailure()
           << "the picture still moved " << timeout.count() << " ms after the pause key";
  }

  // Where the overlay's "LOD:" and "Triangles:" lines are drawn (amber), wherever the
  // spinning patch is.
  std::vector<bool> LevelLines() {
    const RgbImage image = x11probe::CaptureWindow(display_.get(), window_);
    std::vector<bool> out;
    for (int y = 20; y < 55 && y < image.Height; ++y) {
      for (int x = 0; x < 150 && x < image.Width; ++x) {
        // The glyphs' own pixels: their blended edges take the colour of the surface behind,
        // which a spike of the patch may cross.
        out.push_back(NearColour(image.At(x, y), facts::OverlayRgb, 12));
      }
    }
    return out;
  }

  // Other figures in the lines: another digit moves dozens of glyph pixels; the surface behind
  // the lines moves a few of their most blended ones.
  static bool OtherLines(const std::vector<bool>& a, const std::vector<bool>& b) {
    if (a.size() != b.size()) return true;
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
    return differing > 8;
  }

  void Soak(const std::string& path, int startLevel) {
    // The program as it ships, allocator settings included: it fixes its own mmap threshold
    // and arena count so that what it frees goes back to the system.
    SpawnedProgram program(path, CurrentEnvironment());
    ASSERT_GT(program.Pid(), 0) << path;
    window_ = x11probe::FindWindowByPid(display_.get(), program.Pid());
    ASSERT_NE(window_, 0u) << "no window for " << path;
    ASSERT_TRUE(x11probe::WaitForOnScreen(display_.get(), window_));
    ASSERT_TRUE(x11probe::FocusWindow(display_.get(), window_));
    ASSERT_TRUE(Drain());

    int firstRun = 0;
    const std::vector<x11probe::XKeySym> keys = Storm(startLevel, firstRun);
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(StormReleases));
    const auto stormStart = Clock::now();
    long afterFirstRun = -1;
    long peak = 0;
    std::vector<bool> levelLines;
    constexpr std::size_t Burst = 50;  // keys between two drains
    bool paused = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const bool levelKey = keys[i] == XK_KP_Add || keys[i] == XK_KP_Subtract;
      const std::vector<bool> linesBefore = levelKey ? LevelLines() : std::vector<bool>{};
      ASSERT_TRUE(x11probe::TapKey(display_.get(), keys[i])) << "key " << keys[i];
      if (keys[i] == XK_p) paused = !paused;
      // A release followed within a few milliseconds by a press of the same key reads as
      // auto-repeat on X, and the release is dropped. So a key goes out after the program has
      // shown its reaction to the one before: a new level in the overlay for a level key, a
      // still picture for a pause, and otherwise new frames drawn after the key.
      if (levelKey) {
        ASSERT_TRUE(WaitForLevelLinesOtherThan(linesBefore)) << "after key " << i + 1;
      } else if (paused) {
        ASSERT_TRUE(WaitForStillPicture()) << "after key " << i + 1;
      } else {
        ASSERT_TRUE(Drain()) << "after key " << i + 1;
      }
      const int sent = static_cast<int>(i) + 1;
      const bool inTour = sent >= firstRun - 6 && sent <= firstRun;  // each way drawn a while
      const bool firstRunDone = sent == firstRun;
      // A paused patch draws the same picture every frame, so bursts end where it spins.
      if ((inTour && !paused) || (!paused && (i + 1) % Burst == 0) || i + 1 == keys.size()) {
        ASSERT_TRUE(Drain()) << "after key " << i + 1;
        peak = std::max(peak, ResidentNowKb(program.Pid()));
      }
      if (firstRunDone) {
        afterFirstRun = ResidentKb(program.Pid());
        levelLines = LevelLines();
      }
    }
    ASSERT_TRUE(Drain());
    const long afterStorm = ResidentKb(program.Pid());
    // Level 100 both times: no release was lost, and the two figures compare like with like.
    if (OtherLines(LevelLines(), levelLines)) {
      std::string error;
      const std::string shot = std::string(HILLMESH_TEST_WORK_DIR) + "/" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                               "-after-storm.png";
      x11probe::SaveScreenshot(display_.get(), window_, shot, error);
      ADD_FAILURE() << "the level and triangle lines differ from those after the first run; "
                    << "see " << shot;
    }
    const double stormSeconds = std::chrono::duration<double>(Clock::now() - stormStart).count();
    std::printf(
        "%s: %d key releases in %.1f s; VmRSS after the first run to %d: %ld kB, "
        "after the storm: %ld kB, difference %+ld kB (highest between bursts %ld kB)\n",
        path.c_str(), StormReleases, stormSeconds, MaximumLevel, afterFirstRun, afterStorm,
        afterStorm - afterFirstRun, peak);
    ASSERT_GT(afterFirstRun, 0);
    ASSERT_GT(afterStorm, 0);
#if HILLMESH_CHECK_RESIDENT_SIZE
    EXPECT_LE(std::labs(afterStorm - afterFirstRun), RssToleranceKb);
#endif

    x11probe::RequestClose(display_.get(), window_);
    ASSERT_TRUE(program.Exited(2s)) << "still running two seconds after the close request";
    EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
  }

  std::shared_ptr<x11probe::XDisplay> display_;
  x11probe::XWindow window_ = 0;
};

// d50 starts at level 40 and shows progress in its caption while it updates; d3 starts at 0.
TEST_F(KeyStorm, Degree50) { Soak(HILLMESH_PROGRAM_D50, 40); }
TEST_F(KeyStorm, Degree3) { Soak(HILLMESH_PROGRAM_D3, 0); }

}  // namespace

}  // namespace hillmesh
