// The scripted double's own behaviour that other tests lean on: event arrival and dispatch,
// closing, planned failures, the tick counter and fonts.
#include "backends/scripted/scripted_window_system.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace hillmesh {

namespace {

// Drives a ScriptedWindowSystem as a test would, queueing events and planning failures, then
// checks both what its calls return and what it records about them. In the fixture, SetUp installs
// handlers that append to keys and count unloads, so a test queues events, calls
// ProcessPendingEvents and reads the outcome from those members. Some tests replace a handler to
// look at the double while it is dispatching. The tests outside the fixture make a double of their
// own and need no handlers.
struct KeySeen {
  int Code;
  int Shift;
  int DuringCall;
};

class ScriptedWindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.SetHandlers({[this](std::int16_t code, std::int16_t shift) {
                      // The counter already includes the call that is dispatching, so a key handed
                      // out by the third call records 3.
                      keys.push_back({code, shift, ws.ProcessPendingEventsCalls});
                    },
                    [this] { ++unloads; },
                    {}});
  }
  ScriptedWindowSystem ws;
  std::vector<KeySeen> keys;
  int unloads = 0;
};

TEST_F(ScriptedWindowSystemTest, QueuedEventsAreInputAndDispatchedInOrder) {
  EXPECT_EQ(ws.GetInputState(), 0);
  ws.PressKey(80, 1);
  ws.PressKey(107);
  EXPECT_NE(ws.GetInputState(), 0);
  ws.ProcessPendingEvents();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].Code, 80);
  EXPECT_EQ(keys[0].Shift, 1);
  EXPECT_EQ(keys[1].Code, 107);
  EXPECT_TRUE(ws.Queue.empty());
  EXPECT_EQ(ws.GetInputState(), 0);
  // The checks that found nothing count too, and none of them took an event off the queue.
  EXPECT_EQ(ws.InputStateCalls, 3);
  EXPECT_EQ(ws.ProcessPendingEventsCalls, 1);
}

// T is queued first but S is dispatched first: an event still waiting for its call does not hold
// up those behind it. The two waits differ in what they count, T's the ProcessPendingEvents calls
// and S's the GetInputState calls.
TEST_F(ScriptedWindowSystemTest, EventsWaitForTheirProcessPendingEventsCallOrInputCheck) {
  ws.PressKey(84, 0, /*atProcessPendingEventsCall=*/3);
  ws.PressKey(83, 0, 0, /*atInputCheck=*/2);
  ws.ProcessPendingEvents();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(ws.GetInputState(), 0);  // first check: neither has arrived
  EXPECT_NE(ws.GetInputState(), 0);  // second check sees S
  ws.ProcessPendingEvents();         // call 2 dispatches S only
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].Code, 83);
  EXPECT_NE(ws.GetInputState(), 0);  // T arrives with the next (third) call
  ws.ProcessPendingEvents();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1].Code, 84);
  EXPECT_EQ(keys[1].DuringCall, 3);
}

TEST_F(ScriptedWindowSystemTest, NestedProcessPendingEventsNeverRepeatsAnEvent) {
  // A key handler that processes events itself, as a geometry update with progress does.
  ws.Handlers.KeyUp = [this](std::int16_t code, std::int16_t shift) {
    // Recorded before the nested call, so that keys stays in dispatch order: 107 goes in first,
    // then the nested call hands out 109. The call nested in that one finds nothing left, which
    // ends the recursion; an event still pending while its handler ran would be dispatched again
    // here.
    keys.push_back({code, shift, ws.ProcessPendingEventsCalls});
    ws.ProcessPendingEvents();
  };
  ws.PressKey(107);
  ws.PressKey(109);
  ws.ProcessPendingEvents();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].Code, 107);
  EXPECT_EQ(keys[1].Code, 109);
  EXPECT_EQ(ws.Dispatched.size(), 2u);
}

TEST_F(ScriptedWindowSystemTest, CloseRequestRunsQueryUnloadThenClosesAndDropsTheRest) {
  ASSERT_TRUE(ws.ShowWindow().Succeeded());
  ws.RequestClose();
  // Queued behind the close request, so the same ProcessPendingEvents call that closes the window
  // has to drop it.
  ws.PressKey(80);
  EXPECT_NE(ws.GetInputState(), 0);
  ws.Handlers.QueryUnload = [this] {
    ++unloads;
    EXPECT_TRUE(ws.IsWindowOpen());  // still open while the handler runs
  };
  ws.ProcessPendingEvents();
  EXPECT_EQ(unloads, 1);
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(ws.IsWindowOpen());
  EXPECT_FALSE(ws.Shown);
  EXPECT_EQ(ws.GetInputState(), 0);
  // A key pressed after the window has closed is not dispatched either.
  ws.PressKey(84);
  ws.ProcessPendingEvents();
  EXPECT_TRUE(keys.empty());
}

TEST_F(ScriptedWindowSystemTest, InputStateOverrideWins) {
  ws.InputStateOverride = 7;
  EXPECT_EQ(ws.GetInputState(), 7);
  ws.PressKey(80);
  // Zero is an override like any other value: it hides the key that is waiting, rather than
  // switching the override off.
  ws.InputStateOverride = 0;
  EXPECT_EQ(ws.GetInputState(), 0);
}

TEST(ScriptedWindowSystem, TickCounterSteppingAndWrapping) {
  ScriptedWindowSystem ws;
  ws.SetTick(2147483600);
  ws.TickStep = 50;
  EXPECT_EQ(ws.GetTickCount(), 2147483600);
  // The step is added after each read: 2147483600 + 50 is 2147483650, which less 2^32 is
  // -2147483646. This read moves the counter on to -2147483596, and the -4 below makes that
  // -2147483600.
  EXPECT_EQ(ws.GetTickCount(), -2147483646);  // wrapped past the largest value
  ws.AdvanceTick(-4);
  EXPECT_EQ(ws.GetTickCount(), -2147483600);
  EXPECT_EQ(ws.TickCalls, 3);
}

struct FailureCase {
  const char* Name;
  bool AndLater;
  // Its length also sets how many calls the test makes.
  std::vector<bool> FailsAtCall;  // calls 1, 2, ...
};

class ScriptedFailuresTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ScriptedFailuresTest, FailsExactlyThePlannedCalls) {
  ScriptedWindowSystem ws;
  const FailureCase& c = GetParam();
  if (c.AndLater) {
    ws.FailFrom("SetCaption", 2, E_FAIL, "no title bar");
  } else {
    ws.FailCall("SetCaption", 2, E_FAIL, "no title bar");
  }
  for (std::size_t i = 0; i < c.FailsAtCall.size(); ++i) {
    const Result r = ws.SetCaption("caption " + std::to_string(i + 1));
    EXPECT_EQ(r.Failed(), c.FailsAtCall[i]) << "call " << i + 1;
    if (r.Failed()) {
      EXPECT_EQ(r.Code, E_FAIL);
      EXPECT_EQ(r.Description, "no title bar");
    }
  }
  // Every call is recorded; the window keeps the caption of the last success.
  EXPECT_EQ(ws.Captions.size(), c.FailsAtCall.size());
  // With AtCall, calls 1, 3 and 4 succeed, so the fourth caption stays; with FromCall only the
  // first call does.
  EXPECT_EQ(ws.Caption, c.AndLater ? "caption 1" : "caption 4");
}

INSTANTIATE_TEST_SUITE_P(
    Plans, ScriptedFailuresTest,
    ::testing::Values(FailureCase{"AtCall", false, {false, true, false, false}},
                      FailureCase{"FromCall", true, {false, true, true, true}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ScriptedWindowSystem, ReportsThePlansThatNoCallReached) {
  ScriptedWindowSystem ws;
  ws.FailCall("SetCaption", 2, E_FAIL);
  ws.FailFrom("ShowMessageBox", 1, E_FAIL);
  (void)ws.SetCaption("one");
  // The number is the call at which the plan starts, and "on" marks one made with FailFrom. Only
  // one caption has been set so far, so the plan for call 2 is still open.
  EXPECT_EQ(ws.UnfiredPlans(), (std::vector<std::string>{"SetCaption #2", "ShowMessageBox #1 on"}));
  (void)ws.SetCaption("two");
  (void)ws.ShowMessageBox("text", MB_ICONERROR, "Error");
  // A FailFrom plan counts as reached after its first failure, though it would go on failing later
  // calls.
  EXPECT_TRUE(ws.UnfiredPlans().empty());
}

TEST(ScriptedWindowSystem, FailuresOfEveryServiceCarryTheirCode) {
  ScriptedWindowSystem ws;
  ws.FailCall("ShowWindow", 1, E_OUTOFMEMORY);
  ws.FailCall("ShowMessageBox", 1, E_INVALIDARG, "bad box");
  ws.FailCall("CreateSystemFont", 1, E_FAIL);

  const Result show = ws.ShowWindow();
  EXPECT_EQ(show.Code, E_OUTOFMEMORY);
  // No description was given in the plan, so the result carries a text that goes with its code.
  EXPECT_EQ(show.Description, "Not enough memory");
  EXPECT_FALSE(ws.Shown);
  EXPECT_EQ(ws.ShowMessageBox("text", MB_ICONERROR, "Error").Code, E_INVALIDARG);
  ASSERT_EQ(ws.MessageBoxes.size(), 1u);  // a failed box is still recorded
  EXPECT_EQ(ws.MessageBoxes[0].Style, MB_ICONERROR);

  std::shared_ptr<SystemFont> font;
  EXPECT_EQ(ws.CreateSystemFont(font).Code, E_FAIL);
  EXPECT_EQ(font, nullptr);
  EXPECT_TRUE(ws.CreateSystemFont(font).Succeeded());
  EXPECT_NE(font, nullptr);
  // Unlike a failed message box, the failed creation leaves no record, so only the second font is
  // listed.
  EXPECT_EQ(ws.Fonts.size(), 1u);
}

TEST(ScriptedWindowSystem, FontRecordsNameAndSizeAndFailsAsPlanned) {
  ScriptedWindowSystem ws;
  // Plans are made on the window system but also cover calls on the fonts it creates.
  ws.FailCall("GetHandle", 2, E_FAIL);
  std::shared_ptr<SystemFont> font;
  ASSERT_TRUE(ws.CreateSystemFont(font).Succeeded());
  ASSERT_TRUE(font->SetName("Verdana").Succeeded());
  ASSERT_TRUE(font->SetSize(10.0f).Succeeded());
  FontHandle handle;
  ASSERT_TRUE(font->GetHandle(handle).Succeeded());
  EXPECT_EQ(handle.File, "/scripted/fonts/Verdana");
  // 10 * 96 / 72 is 13.33, which becomes 13 whole pixels.
  EXPECT_EQ(handle.PixelHeight, 13);  // 10 pt at 96 dpi
  FontHandle untouched;
  EXPECT_TRUE(font->GetHandle(untouched).Failed());
  EXPECT_TRUE(untouched.File.empty());
  EXPECT_EQ(ws.Fonts[0]->Name, "Verdana");
  EXPECT_EQ(ws.Fonts[0]->Points, 10.0f);
  // The planned failure counts as a call as well.
  EXPECT_EQ(ws.Fonts[0]->GetHandleCalls, 2);
}

TEST(ScriptedWindowSystem, NextRandomIsTheProgramGenerator) {
  ScriptedWindowSystem ws;
  UniformRandom reference;
  // Both generators start from their default state and advance together, so an extra draw inside
  // the double would show as a mismatch.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ws.NextRandom(), reference.Next());
  EXPECT_EQ(ws.NextRandomCalls, 5);
}

}  // namespace

}  // namespace hillmesh
