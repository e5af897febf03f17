// Weeks of run-loop passes on the scripted tick counter: the spin keeps 90 degrees per second
// with its angle in [0, 360), and the frame rate keeps being refreshed, right across both wraps
// of the 32-bit tick counter (signed at 2^31, unsigned at 2^32). Ticks jump between passes, so
// weeks take a few thousand passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/program_facts.h"
#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "viewer/scripted_app.h"

namespace hillmesh {

namespace {

constexpr std::int64_t Hour = 3600LL * 1000LL;
constexpr std::int64_t Week = 7LL * 24LL * Hour;

// Distance of two angles on the circle, degrees.
double CircularDistance(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

struct Clock {
  ScriptedApp Scripted{3};
  RunLoopState Loop;
  std::int64_t Elapsed = 0;  // milliseconds since the loop began, never wrapping
  float StartAngle = 0.0f;
  int Passes = 0;

  Clock() {
    EXPECT_TRUE(StartUp(Scripted.App));
    EXPECT_TRUE(Scripted.App.Running);
    Loop = BeginRunLoop(Scripted.App);
  }

  std::uint32_t Tick() const { return static_cast<std::uint32_t>(Scripted.Window.Tick); }

  // One pass `step` milliseconds after the previous one; checks the turn it made.
  void Pass(std::int64_t step) {
    const float before = Loop.Angle;
    Scripted.Window.AdvanceTick(static_cast<std::int32_t>(step));
    Elapsed += step;
    ASSERT_TRUE(RunPass(Scripted.App, Loop));
    ++Passes;
    const float after = Loop.Angle;
    ASSERT_GE(after, 0.0f);
    ASSERT_LT(after, 360.0f);
    const double turn = std::fmod(static_cast<double>(step) * 0.09, 360.0);
    ASSERT_LT(CircularDistance(static_cast<double>(before) + turn, after), 1e-3)
        << "pass " << Passes << " at tick " << Tick() << ": " << before << " -> " << after
        << " for " << step << " ms";
    // The recording double keeps every call; forget them so that weeks cost no memory.
    if (Passes % 1000 == 0) Scripted.Graphics.ClearCalls();
  }

  // Where the angle should be after all the time so far: no drift builds up.
  void ExpectNoDrift(double tolerance) const {
    const double total = std::fmod(static_cast<double>(Elapsed % 4000000LL) * 0.09, 360.0);
    EXPECT_LT(CircularDistance(static_cast<double>(StartAngle) + total, Loop.Angle), tolerance)
        << "after " << Elapsed << " ms";
  }
};

// Eight weeks in steps of a little over an hour: more than 2^32 ms, so both wraps are passed.
// Every pass is more than a second after the last, so every pass refreshes the frame rate.
TEST(LongRunning, EightWeeksOfHourlyPassesKeepSpeedAndFrameRate) {
  Clock clock;
  bool crossedSigned = false;
  bool crossedUnsigned = false;
  while (clock.Elapsed < 8 * Week) {
    const std::uint32_t before = clock.Tick();
    ASSERT_NO_FATAL_FAILURE(clock.Pass(Hour + 7));
    const std::uint32_t after = clock.Tick();
    crossedSigned = crossedSigned || (before < 0x80000000u && after >= 0x80000000u);
    crossedUnsigned = crossedUnsigned || after < before;
    ASSERT_EQ(clock.Scripted.App.FramesPerSecond, 1) << "at tick " << after;
    ASSERT_EQ(static_cast<std::uint32_t>(clock.Scripted.App.LastFpsTick), after)
        << "the frame rate was not refreshed at tick " << after;
  }
  EXPECT_TRUE(crossedSigned);
  EXPECT_TRUE(crossedUnsigned);
  clock.ExpectNoDrift(0.05);
}

// Sixty-odd frames a second for ten seconds around each wrap, reached after days of running:
// each frame turns by 90 degrees per second, and the rate is refreshed once a second with the
// number of frames of that second.
TEST(LongRunning, FramesAcrossEachWrapOfTheTickCounter) {
  Clock clock;
  for (const std::uint32_t wrap : {0x80000000u, 0x00000000u}) {
    SCOPED_TRACE(wrap == 0 ? "unsigned wrap" : "signed wrap");
    // Jump (in steps a signed difference can hold) to five seconds before the wrap.
    const std::uint32_t target = wrap - 5000u;
    while (clock.Tick() != target) {
      const std::uint32_t gap = target - clock.Tick();
      ASSERT_NO_FATAL_FAILURE(clock.Pass(std::min<std::uint32_t>(gap, 0x40000000u)));
    }
    std::vector<std::uint32_t> refreshes;
    std::vector<std::int32_t> rates;
    std::uint32_t lastRefresh = static_cast<std::uint32_t>(clock.Scripted.App.LastFpsTick);
    for (int frame = 0; frame < 625; ++frame) {  // 10 s at 16 ms a frame
      ASSERT_NO_FATAL_FAILURE(clock.Pass(16));
      const auto refreshed = static_cast<std::uint32_t>(clock.Scripted.App.LastFpsTick);
      if (refreshed != lastRefresh) {
        refreshes.push_back(refreshed);
        rates.push_back(clock.Scripted.App.FramesPerSecond);
        lastRefresh = refreshed;
      }
    }
    ASSERT_GE(refreshes.size(), 9u) << "the frame rate stopped being refreshed";
    for (std::size_t i = 1; i < refreshes.size(); ++i) {
      const std::uint32_t gap = refreshes[i] - refreshes[i - 1];
      EXPECT_GE(gap, 1000u) << "refresh " << i;
      EXPECT_LE(gap, 1016u) << "refresh " << i;
      EXPECT_GE(rates[i], 62) << "refresh " << i;
      EXPECT_LE(rates[i], 64) << "refresh " << i;
    }
  }
  clock.ExpectNoDrift(0.05);
}

// Paused across a wrap for days: the angle stands still, and on resuming the first frame turns
// by one frame's worth, not by the time spent paused.
TEST(LongRunning, PausedAcrossAWrapResumesWithoutAJump) {
  Clock clock;
  for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(clock.Pass(16));
  KeyUp(clock.Scripted.App, facts::KeyP, 0);
  ScriptedWindowSystem& window = clock.Scripted.Window;
  const float held = clock.Loop.Angle;
  const std::uint32_t start = clock.Tick();
  while (clock.Tick() - start < 0xF0000000u) {  // about 46 days
    window.AdvanceTick(0x10000000);
    ASSERT_TRUE(RunPass(clock.Scripted.App, clock.Loop));
    ASSERT_EQ(clock.Loop.Angle, held);
  }
  KeyUp(clock.Scripted.App, facts::KeyP, 0);
  window.AdvanceTick(16);
  ASSERT_TRUE(RunPass(clock.Scripted.App, clock.Loop));
  EXPECT_LT(CircularDistance(static_cast<double>(held) + 16 * 0.09, clock.Loop.Angle), 1e-4);
}

}  // namespace

}  // namespace hillmesh
