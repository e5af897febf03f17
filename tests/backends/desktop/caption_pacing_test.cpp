// The caption pacing rule against a simulated clock: a scenario is a list of moments, each at
// a tick, and the moments where SDL's title takes the latest caption, worked by hand from a
// frame's time of 16 ms.
#include "backends/desktop/caption_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace hillmesh {

namespace {

using Moment = CaptionMoment;

struct Step {
  Moment At;
  std::int32_t Tick;  // milliseconds
};

struct Scenario {
  const char* Name;
  CaptionRoute Route;
  std::vector<Step> Steps;
  std::vector<std::int32_t> TitlesAt;  // the ticks of the steps where SDL's title takes one
};

void PrintTo(const Scenario& s, std::ostream* out) { *out << s.Name; }

// A caption a millisecond from `from` to `to`, each followed by the update's event pass.
std::vector<Step> ProgressStream(std::int32_t from, std::int32_t to) {
  std::vector<Step> steps;
  for (std::int32_t t = from; t <= to; ++t) {
    steps.push_back({Moment::NewCaption, t});
    steps.push_back({Moment::EventPass, t});
  }
  return steps;
}

// `rows` captions, each followed by the update's event pass, all at `tick`.
std::vector<Step> RowsWithinATick(std::int32_t tick, int rows) {
  std::vector<Step> steps;
  for (int row = 0; row < rows; ++row) {
    steps.push_back({Moment::NewCaption, tick});
    steps.push_back({Moment::EventPass, tick});
  }
  return steps;
}

std::vector<Step> Then(std::vector<Step> steps, std::vector<Step> more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

class CaptionPacingTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(CaptionPacingTest, SdlsTitleTakesTheCaptionWhereTheRuleSays) {
  const Scenario& s = GetParam();
  CaptionPacing pacing;
  pacing.Route = s.Route;
  std::vector<std::int32_t> titles;
  for (const Step& step : s.Steps) {
    if (TitleGoesNow(pacing, step.At, step.Tick)) titles.push_back(step.Tick);
  }
  EXPECT_EQ(titles, s.TitlesAt);
}

constexpr std::int32_t Max = 2147483647;
constexpr std::int32_t Min = -2147483647 - 1;

INSTANTIATE_TEST_SUITE_P(
    Scenarios, CaptionPacingTest,
    ::testing::Values(
        // A stream of captions, one a millisecond for 100 ms: the oldest one waiting starts
        // the wait, so a title goes once 16 ms have passed since it came, and the next waits
        // from the caption after.
        Scenario{"PacedStreamShowsOneAFrame",
                 CaptionRoute::PacedSdlTitle,
                 ProgressStream(0, 99),
                 {16, 33, 50, 67, 84}},
        // An update faster than a frame, as a level step of the degree-50 patch is: its 101
        // captions within one tick set no title; the input check after it sets the last.
        Scenario{"PacedUpdateWithinATick",
                 CaptionRoute::PacedSdlTitle,
                 Then(RowsWithinATick(7, 101), {{Moment::InputCheck, 7}}),
                 {7}},
        // After the stream, the run loop's input check is the quiet moment: the last caption.
        Scenario{"PacedLastCaptionAtTheInputCheck",
                 CaptionRoute::PacedSdlTitle,
                 Then(ProgressStream(0, 20), {{Moment::InputCheck, 21}, {Moment::InputCheck, 22}}),
                 {16, 21}},
        // An event pass after a pass with no caption before it is quiet; the first one after
        // the caption is not.
        Scenario{"PacedSecondEventPassIsQuiet",
                 CaptionRoute::PacedSdlTitle,
                 {{Moment::NewCaption, 100},
                  {Moment::EventPass, 101},
                  {Moment::EventPass, 102},
                  {Moment::EventPass, 103}},
                 {102}},
        Scenario{"PacedMessageBoxAndShowingAreQuiet",
                 CaptionRoute::PacedSdlTitle,
                 {{Moment::NewCaption, 0},
                  {Moment::MessageBox, 1},
                  {Moment::NewCaption, 2},
                  {Moment::ShowWindow, 3},
                  {Moment::ShowWindow, 4}},
                 {1, 3}},
        // Nothing waiting: no moment sets a title.
        Scenario{"PacedNothingWaiting",
                 CaptionRoute::PacedSdlTitle,
                 {{Moment::InputCheck, 0},
                  {Moment::EventPass, 1},
                  {Moment::MessageBox, 2},
                  {Moment::ShowWindow, 3}},
                 {}},
        // A caption after a quiet time waits too, for the next or for a quiet moment; the
        // one that comes a frame's time later goes.
        Scenario{"PacedCaptionsAFrameApart",
                 CaptionRoute::PacedSdlTitle,
                 {{Moment::NewCaption, 0}, {Moment::NewCaption, 16}, {Moment::NewCaption, 40}},
                 {16}},
        // Across the wrap of the tick counter, 15 and then 16 ms after the first caption.
        Scenario{"PacedAcrossTheTickWrap",
                 CaptionRoute::PacedSdlTitle,
                 {{Moment::NewCaption, Max - 7},
                  {Moment::NewCaption, Max - 3},
                  {Moment::NewCaption, Min + 7},
                  {Moment::NewCaption, Min + 8}},
                 {Min + 8}},
        // A clock that runs backwards holds no title back.
        Scenario{"PacedClockBackwards",
                 CaptionRoute::PacedSdlTitle,
                 {{Moment::NewCaption, 1000}, {Moment::NewCaption, 990}},
                 {990}},
        // Any other display: every caption at once, and nothing left for a quiet moment.
        Scenario{"SdlTitleAtOnce",
                 CaptionRoute::SdlTitle,
                 {{Moment::NewCaption, 0},
                  {Moment::NewCaption, 1},
                  {Moment::EventPass, 1},
                  {Moment::EventPass, 2},
                  {Moment::InputCheck, 3}},
                 {0, 1}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TitleDue, ATitleWaitsAFramesTimeAcrossTheTickWrap) {
  struct Case {
    std::int32_t Since, Now;
    bool Due;
  };
  for (const Case c : {Case{1000, 1000, false}, Case{1000, 1015, false}, Case{1000, 1016, true},
                       Case{1000, 5000, true},
                       // The tick counter wraps from the largest value to the smallest.
                       Case{2147483640, -2147483642, false},  // 14 ms later
                       Case{2147483640, -2147483640, true},   // 16 ms later
                       Case{-10, 5, false}, Case{-10, 6, true}}) {
    EXPECT_EQ(TitleDue(c.Since, c.Now), c.Due) << c.Since << " to " << c.Now;
  }
}

}  // namespace

}  // namespace hillmesh
