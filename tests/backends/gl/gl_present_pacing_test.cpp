// The present-pacing rule against a simulated driver and clock: a frame takes its drawing
// time, the driver returns from the present at once or at the next retrace, and a sleep lasts
// what the rule asked plus an overshoot. Expected intervals are worked by hand from the
// refresh rate (60 Hz: 1 s / 60 = 16,666,666 ns).
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "backends/gl/gl_present_pacing.h"

namespace hillmesh {

namespace {

using namespace std::chrono_literals;
using Duration = PresentClock::duration;

constexpr Duration Hz60 = 16666666ns;
constexpr Duration Hz75 = 13333333ns;

struct Driver {
  bool WaitsForRetrace = false;
  Duration Retrace = Hz60;  // the display's real period, for a driver that waits
  int QueuedFrames = 0;     // presents a waiting driver lets go at once before it waits
};

struct PresentRun {
  std::vector<Duration> Intervals;  // between one present's return and the next one's
  Duration Slept{};
};

// `frames` frames of `draw` each (frame `slowFrame` takes `slowDraw`), from time 0.
PresentRun Simulate(PresentPacing pacing, const Driver& driver, Duration draw, Duration overshoot,
                    int frames, int slowFrame = -1, Duration slowDraw = {}) {
  const PresentClock::time_point start{};  // the clock's epoch: only differences matter
  Duration t{};
  Duration lastReturn{};
  PresentRun run;
  for (int frame = 0; frame < frames; ++frame) {
    t += frame == slowFrame ? slowDraw : draw;
    if (driver.WaitsForRetrace && frame >= driver.QueuedFrames) {
      t = (t / driver.Retrace + 1) * driver.Retrace;  // the next retrace after t
    }
    if (frame > 0) run.Intervals.push_back(t - lastReturn);
    lastReturn = t;
    const Duration wait = PaceAfterPresent(pacing, start + t);
    EXPECT_GE(wait, Duration::zero());
    if (wait > Duration::zero()) {
      run.Slept += wait;
      t += wait + overshoot;
    }
  }
  return run;
}

struct PacedCase {
  const char* Name;
  bool IntervalHeld;
  int RefreshHz;
  Duration Overshoot;
  int UnpacedIntervals;  // intervals of drawing time alone before the pacing takes over
  Duration Period;
};

void PrintTo(const PacedCase& c, std::ostream* out) { *out << c.Name; }

class PacedPresents : public ::testing::TestWithParam<PacedCase> {};

TEST_P(PacedPresents, KeepToTheRefreshRateWhereTheDriverDoesNotWait) {
  const PacedCase& c = GetParam();
  const PresentRun run = Simulate(MakePresentPacing(true, c.IntervalHeld, c.RefreshHz), Driver{},
                                  1ms, c.Overshoot, 80);
  ASSERT_EQ(run.Intervals.size(), 79u);
  for (int i = 0; i < static_cast<int>(run.Intervals.size()); ++i) {
    // The first paced interval holds the first sleep's overshoot; later sleeps absorb theirs.
    const Duration expected = i < c.UnpacedIntervals    ? Duration(1ms)
                              : i == c.UnpacedIntervals ? c.Period + c.Overshoot
                                                        : c.Period;
    EXPECT_EQ(run.Intervals[static_cast<std::size_t>(i)].count(), expected.count())
        << "interval " << i;
  }
}

// A refused swap interval is known at once: from the second present on, the one after it is
// a period later. A driver that accepts it and then returns at once shows itself after eight
// short intervals in a row; the ninth present still goes at once, since the schedule starts
// from the present that showed it.
INSTANTIATE_TEST_SUITE_P(
    Drivers, PacedPresents,
    ::testing::Values(PacedCase{"refused_interval_60_hz", false, 60, 0ns, 1, Hz60},
                      PacedCase{"unknown_refresh_rate_is_60_hz", false, 0, 0ns, 1, Hz60},
                      PacedCase{"refused_interval_75_hz", false, 75, 0ns, 1, Hz75},
                      PacedCase{"sleeps_that_overshoot_by_3_ms", false, 60, 3ms, 1, Hz60},
                      PacedCase{"held_interval_but_no_wait", true, 60, 0ns, 9, Hz60}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PresentPacing, LeavesADriverThatWaitsAlone) {
  // Also when it queues three frames first, and when the display runs a little faster than
  // its mode says: a sleep there would make the presents miss retraces.
  for (const Driver driver :
       {Driver{true, Hz60, 0}, Driver{true, Hz60, 3}, Driver{true, 16600000ns, 3}}) {
    const PresentRun run = Simulate(MakePresentPacing(true, true, 60), driver, 1ms, 0ns, 120);
    EXPECT_EQ(run.Slept.count(), 0) << "queued " << driver.QueuedFrames;
    EXPECT_EQ(run.Intervals.back().count(), driver.Retrace.count());
  }
}

TEST(PresentPacing, NeverPacesADeviceThatDidNotAskForTheRetrace) {
  for (const bool held : {false, true}) {
    const PresentRun run = Simulate(MakePresentPacing(false, held, 60), Driver{}, 1ms, 0ns, 200);
    EXPECT_EQ(run.Slept.count(), 0);
    for (const Duration interval : run.Intervals) {
      EXPECT_EQ(interval.count(), Duration(1ms).count());
    }
  }
}

TEST(PresentPacing, AFrameSlowerThanARefreshIsNotMadeUp) {
  // Frame 20 takes 50 ms, after the wait of frame 19 (a period less its 1 ms of drawing). Its
  // present is late, so it goes without a wait and the schedule starts again from it: the
  // next frame follows after its own 1 ms, and from then on one period each, with no run of
  // short intervals to catch up the 50 ms.
  const PresentRun run =
      Simulate(MakePresentPacing(true, false, 60), Driver{}, 1ms, 0ns, 40, 20, 50ms);
  EXPECT_EQ(run.Intervals[18].count(), Hz60.count());
  EXPECT_EQ(run.Intervals[19].count(), (Hz60 - 1ms + 50ms).count());
  EXPECT_EQ(run.Intervals[20].count(), Duration(1ms).count());
  for (std::size_t i = 21; i < run.Intervals.size(); ++i) {
    EXPECT_EQ(run.Intervals[i].count(), Hz60.count()) << "interval " << i;
  }
}

}  // namespace

}  // namespace hillmesh
