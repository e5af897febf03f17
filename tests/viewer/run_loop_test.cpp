// Start-up and the run loop, driven pass by pass with scripted ticks: the start-up steps and
// message, the spin and its pause, the frame counter, event processing only on input, the
// close request, and the ways Load ends early.
#include "viewer/load.h"

#include <gtest/gtest.h>

#include <ostream>

#include <limits>
#include <string>
#include <vector>

#include "viewer/scripted_app.h"

namespace hillmesh {

namespace {

// The degree-3 program, the one these cases run.
struct DegreeThreeApp : ScriptedApp {
  DegreeThreeApp() : ScriptedApp(3) {}
};
using App = DegreeThreeApp;

// The world matrix worked by hand for the angles the spin test reaches: a row vector is moved
// by (-0.5, 0, -0.5), turned about Y by a = angle * 3.14159 / 180 and scaled by (50, 10, 50),
// which gives the rows (50 cos a, 0, -50 sin a, 0), (0, 10, 0, 0), (50 sin a, 0, 50 cos a, 0)
// and (-25 cos a - 25 sin a, 0, 25 sin a - 25 cos a, 1). Note 3.14159 is a little short of pi,
// so at 90 degrees the cosine is 1.33e-6, not 0: with pi / 180 the entries move by 6.6e-5, so
// the tolerance stays below that and above the float rounding of the angle (a few 1e-6).
struct WorkedWorld {
  float Angle;
  float C50, S50, X, Z;  // 50 cos a, 50 sin a, the translation row's x and z
};
constexpr WorkedWorld WorldAt0{0.0f, 50.0f, 0.0f, -25.0f, -25.0f};
constexpr WorkedWorld WorldAt90{90.0f, 6.633974e-05f, 50.0f, -25.000033f, 24.999967f};
constexpr WorkedWorld WorldAt90Point9{90.9f, -0.7852989f, 49.993833f, -24.604267f, 25.389566f};

void ExpectWorld(const std::vector<float>& seen, const WorkedWorld& w) {
  SCOPED_TRACE("world at " + std::to_string(w.Angle) + " degrees");
  const float expected[16] = {w.C50, 0, -w.S50, 0, 0, 10, 0, 0, w.S50, 0, w.C50, 0, w.X, 0, w.Z, 1};
  ASSERT_EQ(seen.size(), 16u);
  for (std::size_t k = 0; k < 16; ++k) {
    EXPECT_NEAR(seen[k], expected[k], 1e-5) << "row " << k / 4 << ", column " << k % 4;
  }
}

TEST(StartUp, StepsInOrder) {
  App s;
  ASSERT_TRUE(StartUp(s.App));
  EXPECT_TRUE(s.Window.Shown);
  EXPECT_TRUE(s.App.Running);
  EXPECT_EQ(s.App.Terrain.LOD, 0);
  EXPECT_EQ(s.Window.NextRandomCalls, 16);
  EXPECT_EQ(s.App.Terrain.TriangleCount, 2);
  EXPECT_NE(s.App.Terrain.VertexBuffer, nullptr);
  const D3DMATERIAL8& m = s.App.Terrain.Material;
  for (const ColorValue& c : {m.Ambient, m.Diffuse}) {
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 1.0f);
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_EQ(c.a, 1.0f);
  }
  EXPECT_EQ(m.Specular.r, 0.0f);
  EXPECT_EQ(m.Emissive.a, 0.0f);
  EXPECT_EQ(m.Power, 0.0f);
  EXPECT_FALSE(s.App.Paused);
  EXPECT_FALSE(s.App.TextureEnabled);
  EXPECT_TRUE(s.Window.MessageBoxes.empty());
  // The first control height is the first draw of the generator.
  UniformRandom random;
  EXPECT_EQ(s.App.Terrain.Height(0, 0), static_cast<float>(random.Next() * 14.0 - 7.0));
}

// Without a device the start-up message gives the device's own number and reason, not the
// empty reference that the update then meets.
TEST(StartUp, AFailedDeviceIsWhatTheStartUpMessageReports) {
  ScriptedApp s(3);
  s.Graphics.FailCall("CreateDevice", 1, D3DERR_NOTAVAILABLE, "no OpenGL here");
  ASSERT_TRUE(StartUp(s.App));
  EXPECT_TRUE(s.App.Running);
  ASSERT_EQ(s.Window.MessageBoxes.size(), 1u);
  EXPECT_EQ(s.Window.MessageBoxes[0].Text,
            "Unable to update geometry to level: 0\r[-2005530518] no OpenGL here");
}

TEST(StartUp, FailedInitialiseStillBuildsAndReportsTheFailedUpdate) {
  ScriptedApp s(50);
  s.Graphics.FailCall("CreateDirectX", 1, E_FAIL);
  ASSERT_TRUE(StartUp(s.App));
  EXPECT_FALSE(s.App.Running);
  EXPECT_EQ(s.App.Terrain.TriangleCount, 3362);
  ASSERT_EQ(s.Window.MessageBoxes.size(), 1u);
  EXPECT_EQ(s.Window.MessageBoxes[0].Title, "Error");
  EXPECT_EQ(s.Window.MessageBoxes[0].Style, 64);
  EXPECT_EQ(s.Window.MessageBoxes[0].Text,
            "Unable to update geometry to level: 40\r[-2147467261] Invalid pointer");
  // Load then never enters the loop.
  App t;
  t.Graphics.FailCall("CreateDirectX", 1, E_FAIL);
  Load(t.App);
  EXPECT_EQ(t.Graphics.Count("Clear"), 0);
}

struct UpdateFailure {
  const char* Name;
  bool YieldsNone;
  std::string Text;
};

void PrintTo(const UpdateFailure& c, std::ostream* os) { *os << c.Name; }

class StartUpMessage : public ::testing::TestWithParam<UpdateFailure> {};

TEST_P(StartUpMessage, ShowsTheErrorOfTheStepThatFailed) {
  App s;
  if (GetParam().YieldsNone) {
    s.Graphics.SetBufferYieldsNone(true);
  } else {
    s.Graphics.FailCall("CreateVertexBuffer", 1, D3DERR_OUTOFVIDEOMEMORY);
  }
  ASSERT_TRUE(StartUp(s.App));
  ASSERT_EQ(s.Window.MessageBoxes.size(), 1u);
  EXPECT_EQ(s.Window.MessageBoxes[0].Text, GetParam().Text);
  EXPECT_TRUE(s.App.Running);  // the loop runs as usual, without geometry
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StartUpMessage,
    ::testing::Values(
        UpdateFailure{"CreationFailed", false,
                      "Unable to update geometry to level: 0\r[-2005532292] Not enough display "
                      "memory"},
        UpdateFailure{"NoBuffer", true,
                      "Unable to update geometry to level: 0\r[-2147467259] no vertex buffer "
                      "was created"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StartUp, FailuresOfLoadsOwnCallsEndLoadSilently) {
  App shown;
  shown.Window.FailCall("ShowWindow", 1, E_FAIL);
  Load(shown.App);
  EXPECT_TRUE(shown.Graphics.Calls().empty());

  App box;
  box.Graphics.SetHalMissing(true);
  box.Window.FailCall("ShowMessageBox", 1, E_FAIL);
  EXPECT_FALSE(StartUp(box.App));

  // A device that was never made: the first world transform ends Load before any frame.
  App noDevice;
  noDevice.Graphics.SetHalMissing(true);
  Load(noDevice.App);
  EXPECT_TRUE(noDevice.App.Running);
  EXPECT_EQ(noDevice.Graphics.Count("Clear"), 0);
  EXPECT_EQ(noDevice.Window.MessageBoxes.size(), 1u);  // only the start-up message
}

class RunLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartUp(s.App));
    s.Graphics.ClearCalls();
    loop = BeginRunLoop(s.App);
  }
  bool Pass(std::int32_t advanceMs) {
    s.Window.AdvanceTick(advanceMs);
    return RunPass(s.App, loop);
  }
  App s;
  RunLoopState loop;
};

TEST_F(RunLoop, TurnsNinetyDegreesPerSecondFromAStandingStart) {
  ASSERT_TRUE(Pass(0));
  EXPECT_EQ(loop.Angle, 0.0f);
  ASSERT_EQ(s.Graphics.Count("SetTransform"), 1);
  EXPECT_EQ(s.Graphics.Calls()[0].Op, "SetTransform");
  ExpectWorld(s.Graphics.Calls()[0].Floats, WorldAt0);
  ASSERT_TRUE(Pass(1000));
  EXPECT_EQ(loop.Angle, 90.0f);
  ExpectWorld(MatrixEntries(s.App.WorldMatrix), WorldAt90);
  ExpectWorld(MatrixEntries(s.Graphics.Record().World), WorldAt90);
  ASSERT_TRUE(Pass(10));
  EXPECT_EQ(loop.Angle, static_cast<float>(90.0 + 10 * 0.09));
  ExpectWorld(MatrixEntries(s.Graphics.Record().World), WorldAt90Point9);
  EXPECT_EQ(s.Graphics.PresentedFrames(), 3);
}

TEST_F(RunLoop, PauseKeepsTheAngleAndResumesWithoutAJump) {
  ASSERT_TRUE(Pass(100));
  const float before = loop.Angle;
  s.App.Paused = true;
  ASSERT_TRUE(Pass(500));
  ASSERT_TRUE(Pass(500));
  EXPECT_EQ(loop.Angle, before);
  s.App.Paused = false;
  ASSERT_TRUE(Pass(100));
  EXPECT_EQ(loop.Angle, static_cast<float>(static_cast<double>(before) + 100 * 0.09));
}

TEST_F(RunLoop, FrameRateAfterTheFirstFrameAndOncePerSecond) {
  ASSERT_TRUE(Pass(0));
  EXPECT_EQ(s.App.FramesPerSecond, 1);
  EXPECT_EQ(s.App.FrameCount, 0);
  for (int k = 0; k < 9; ++k) ASSERT_TRUE(Pass(100));
  EXPECT_EQ(s.App.FramesPerSecond, 1);
  EXPECT_EQ(s.App.FrameCount, 9);
  ASSERT_TRUE(Pass(100));
  EXPECT_EQ(s.App.FramesPerSecond, 10);
  EXPECT_EQ(s.App.FrameCount, 0);
}

TEST_F(RunLoop, TickDifferencesSurviveTheWrap) {
  s.Window.SetTick(std::numeric_limits<std::int32_t>::max() - 50);
  loop.PreviousFrameTick = s.Window.Tick;
  s.App.LastFpsTick = s.Window.Tick;
  s.App.FpsRefreshed = true;
  ASSERT_TRUE(Pass(200));
  EXPECT_EQ(loop.Angle, static_cast<float>(200 * 0.09));
  EXPECT_EQ(s.App.FramesPerSecond, 0);  // 200 ms, not minus four billion
  ASSERT_TRUE(Pass(800));
  EXPECT_EQ(s.App.FramesPerSecond, 2);
}

// The tick counter reads milliseconds since boot, whatever the uptime: the first refresh of the
// frame rate comes at the first frame and each later one a second after the last, the spin turns
// by the time between frames and the update time is the time the update took, with the counter
// in each quarter of its 32-bit range. From 2^31 on (24.9 days up) the reading is negative.
struct Uptime {
  const char* Name;
  std::uint32_t Tick;  // the counter when the program starts, as the unsigned milliseconds
};

void PrintTo(const Uptime& c, std::ostream* os) { *os << c.Name; }

class RunLoopAtUptime : public ::testing::TestWithParam<Uptime> {};

TEST_P(RunLoopAtUptime, FrameRateSpinAndUpdateTimeKeepTheirTimes) {
  App s;
  s.Window.SetTick(static_cast<std::int32_t>(GetParam().Tick));
  s.Window.TickStep = 3;  // the update's two readings are 3 ms apart
  ASSERT_TRUE(StartUp(s.App));
  EXPECT_EQ(s.App.UpdateTimeMs, 3);
  s.Window.TickStep = 0;
  RunLoopState loop = BeginRunLoop(s.App);

  ASSERT_TRUE(RunPass(s.App, loop));
  EXPECT_EQ(s.App.FramesPerSecond, 1) << "no refresh at the first frame";
  EXPECT_EQ(loop.Angle, 0.0f);
  const std::int32_t firstRefresh = s.App.LastFpsTick;
  for (int k = 0; k < 9; ++k) {
    s.Window.AdvanceTick(111);  // 999 ms after the first refresh
    ASSERT_TRUE(RunPass(s.App, loop));
  }
  EXPECT_EQ(s.App.FramesPerSecond, 1) << "a refresh before a second had passed";
  EXPECT_EQ(s.App.LastFpsTick, firstRefresh);
  EXPECT_NEAR(loop.Angle, 999 * 0.09, 1e-4);  // nine steps, each rounded to a float
  s.Window.AdvanceTick(1);
  ASSERT_TRUE(RunPass(s.App, loop));
  EXPECT_EQ(s.App.FramesPerSecond, 10) << "no refresh a second after the first";
  EXPECT_EQ(s.App.FrameCount, 0);
  EXPECT_NEAR(loop.Angle, 90.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Quarters, RunLoopAtUptime,
                         ::testing::Values(Uptime{"FirstQuarter", 5u},
                                           Uptime{"SecondQuarter", 0x40000005u},
                                           Uptime{"SignBitSet", 0x80000005u},
                                           Uptime{"LastQuarter", 0xC0000005u},
                                           Uptime{"TwentyFiveAndAHalfDays", 2'203'200'000u},
                                           Uptime{"JustBeforeTheWrap", 0xFFFFFFFFu - 500u}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RunLoop, EventsAreProcessedOnlyWhenInputWaits) {
  s.Window.InputStateOverride = 0;
  ASSERT_TRUE(Pass(10));
  ASSERT_TRUE(Pass(10));
  EXPECT_EQ(s.Window.ProcessPendingEventsCalls, 0);
  EXPECT_EQ(s.Window.InputStateCalls, 2);
  s.Window.InputStateOverride = 1;
  ASSERT_TRUE(Pass(10));
  EXPECT_EQ(s.Window.ProcessPendingEventsCalls, 1);
}

TEST(RunLoopClose, NoFrameAfterTheCloseRequest) {
  App s;
  s.Window.TickStep = 1;
  s.Window.RequestClose(0, /*atInputCheck=*/3);
  Load(s.App);
  EXPECT_FALSE(s.App.Running);
  EXPECT_FALSE(s.Window.WindowOpen);
  EXPECT_EQ(s.Graphics.PresentedFrames(), 3);
}

TEST(RunLoopRenderError, OneBoxAndTheLoopStops) {
  App s;
  s.Graphics.FailFrom("Present", 2, D3DERR_DEVICELOST);
  Load(s.App);
  EXPECT_FALSE(s.App.Running);
  EXPECT_EQ(s.Graphics.PresentedFrames(), 1);
  ASSERT_EQ(s.Window.MessageBoxes.size(), 1u);
  EXPECT_EQ(s.Window.MessageBoxes[0].Title, "Error Report");
}

// A drawing call that the device reports failed (as a GL error after its GL calls is) ends the
// loop with the report of that code and the device's own description.
TEST(RunLoopRenderError, TheBoxNamesTheDevicesCodeAndDescription) {
  App s;
  s.Graphics.FailCall("DrawPrimitive", 2, D3DERR_DRIVERINTERNALERROR,
                      "DrawPrimitive: glDrawArrays: GL_INVALID_OPERATION");
  Load(s.App);
  EXPECT_FALSE(s.App.Running);
  EXPECT_EQ(s.Graphics.PresentedFrames(), 1);
  ASSERT_EQ(s.Window.MessageBoxes.size(), 1u);
  EXPECT_EQ(s.Window.MessageBoxes[0].Title, "Error Report");
  // 0x88760827 as a signed 32-bit number.
  EXPECT_EQ(s.Window.MessageBoxes[0].Text,
            "An error has occured: D3DERR_DRIVERINTERNALERROR (-2005530585: DrawPrimitive: "
            "glDrawArrays: GL_INVALID_OPERATION)");
}

TEST(Waiting, AfterLoadEventsAreHandledUntilTheWindowCloses) {
  RecordingGraphics graphics;
  graphics.FailCall("CreateDirectX", 1, E_FAIL);  // Load returns at once: the loop never runs
  ScriptedWindowSystem window;
  window.PressKey(107, 0, /*atProcessPendingEventsCall=*/2);
  window.RequestClose(/*atProcessPendingEventsCall=*/3);

  RunViewer(window, RowOfDegree(3), graphics.Factory(), ".");

  EXPECT_FALSE(window.WindowOpen);
  EXPECT_EQ(window.ProcessPendingEventsCalls, 3);
  ASSERT_EQ(window.Dispatched.size(), 2u);
  EXPECT_EQ(window.Dispatched[0].Event.KeyCode, 107);
  EXPECT_EQ(window.MessageBoxes.size(),
            1u);                        // the start-up one; the key's failed update shows none
  EXPECT_FALSE(window.Handlers.KeyUp);  // the state is gone, and so are the handlers
}

struct SpinCase {
  float Angle;
  std::int32_t Elapsed;
  float Expected;
};

void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.Angle << " + " << c.Elapsed << " ms"; }

class SpinAngle : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinAngle, StaysInOneTurn) {
  const SpinCase& c = GetParam();
  const float next = AdvanceSpin(c.Angle, c.Elapsed);
  EXPECT_FLOAT_EQ(next, c.Expected);
  EXPECT_GE(next, 0.0f);
  EXPECT_LT(next, 360.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpinAngle,
    ::testing::Values(SpinCase{0.0f, 1000, 90.0f}, SpinCase{350.0f, 400, 26.0f},
                      SpinCase{359.0f, 4000, 359.0f}, SpinCase{10.0f, -200, 352.0f},
                      SpinCase{0.0f, 86'400'000, 0.0f}, SpinCase{359.99997f, 0, 359.99997f}));

TEST(SpinAngle, KeepsTurningAfterWeeks) {
  // An angle that only grew would stop changing once a 1 ms step fell below its precision.
  float angle = 0.0f;
  for (int day = 0; day < 30; ++day) angle = AdvanceSpin(angle, 86'400'000 + 7);
  const float next = AdvanceSpin(angle, 1);
  EXPECT_NE(next, angle);
}

}  // namespace

}  // namespace hillmesh
