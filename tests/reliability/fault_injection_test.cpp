// Every platform call of start-up, the run loop and the keys, failed in turn: cases generated
// from the calls of one clean run, never listed by hand. Each must reach every failure it plans,
// end where that failure leads (Running or Waiting), show at most one message box, leak no
// object and still end on a close request. Prints a summary of the outcomes per variant.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/recording/recording_graphics.h"
#include "support/program_facts.h"
#include "viewer/frm_main.h"
#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "model/degrees.h"
#include "viewer/viewer.h"
#include "backends/scripted/scripted_window_system.h"

namespace hillmesh {

namespace {

// One key per pass after two quiet passes: every command once, P twice so that the spin
// resumes, and a key that does nothing. The close request comes in the pass after the last key.
constexpr std::int16_t KeyNothing = 65;  // A
constexpr std::int16_t RunKeys[] = {facts::KeyP, facts::KeyP,       facts::KeyT,        facts::KeyS,
                                    facts::KeyW, facts::KeyPadPlus, facts::KeyPadMinus, KeyNothing};
constexpr int QuietPasses = 2;
constexpr int ClosePass = QuietPasses + static_cast<int>(std::size(RunKeys)) + 1;

constexpr HRESULT InjectedCode = D3DERR_INVALIDCALL;

// What one case makes fail.
struct Injection {
  std::string Op;       // a graphics operation; empty for none
  int Nth = 0;          // its occurrence, 1-based over the run
  std::string Service;  // a window-system operation; empty for none
  int ServiceCall = 0;
  bool ServiceFromOn = false;    // that call and every later one
  bool FailReportBox = false;    // the run's one message box fails too
  bool FailErrorString = false;  // the error text of a render error cannot be had
};

// Where a case must end up.
enum class Ending {
  ClosedWhileRunning,  // the loop ran until the close request ended it
  Waiting,             // Load returned with the window open
};

struct Expected {
  Ending End = Ending::ClosedWhileRunning;
  bool RunningAtLoadEnd = false;
  int Frames = ClosePass;  // frames presented before Load returned
  std::string BoxTitle;    // "" for no box
  bool NoGraphicsAtAll = false;
};

struct Observed {
  bool WindowOpenAtLoadEnd = false;
  bool RunningAtLoadEnd = false;
  int Frames = 0;
  std::vector<RecordedMessageBox> Boxes;
  bool ClosedAtEnd = false;
  LiveObjects LiveAfter;
  std::size_t GraphicsCalls = 0;
  // For the clean run: what the cases are generated from.
  std::vector<RecordedCall> Calls;
  std::map<std::string, int, std::less<>> ServiceCalls;
  // Planned failures that no call reached: a case whose expected outcome is the clean run's
  // would pass without them, so each must be empty.
  std::vector<std::string> Unfired;
};

std::string Describe(const Injection& injection) {
  std::string text;
  if (!injection.Op.empty()) text += injection.Op + " #" + std::to_string(injection.Nth);
  if (!injection.Service.empty()) {
    if (!text.empty()) text += " + ";
    text += injection.Service + " #" + std::to_string(injection.ServiceCall) +
            (injection.ServiceFromOn ? " on" : "");
  }
  if (injection.FailReportBox) text += " + ShowMessageBox #1";
  if (injection.FailErrorString) text += " + GetErrorString #1";
  return text.empty() ? "clean" : text;
}

int SuccessfulPresents(const std::vector<RecordedCall>& calls, std::size_t before) {
  int count = 0;
  for (std::size_t i = 0; i < before && i < calls.size(); ++i) {
    count += calls[i].Op == "Present" && calls[i].Code == D3D_OK ? 1 : 0;
  }
  return count;
}

// One run of start-up and the loop with the scripted keys, then, if Load left the window open,
// the rest of the keys and the close request as the user would give them in Waiting.
Observed RunCase(const DegreeRow& row, const Injection& injection) {
  RecordingGraphics graphics;
  graphics.AddAnyTexture(4, 4);  // so that the texture is among the objects that must go
  ScriptedWindowSystem window;
  window.SetTick(100000);
  window.TickStep = 7;
  for (std::size_t i = 0; i < std::size(RunKeys); ++i) {
    window.PressKey(RunKeys[i], 0, 0, QuietPasses + static_cast<int>(i) + 1);
  }
  window.RequestClose(0, ClosePass);

  if (!injection.Op.empty()) graphics.FailCall(injection.Op, injection.Nth, InjectedCode);
  if (!injection.Service.empty()) {
    if (injection.ServiceFromOn) {
      window.FailFrom(injection.Service, injection.ServiceCall, E_FAIL, "injected");
    } else {
      window.FailCall(injection.Service, injection.ServiceCall, E_FAIL, "injected");
    }
  }
  if (injection.FailReportBox) window.FailCall("ShowMessageBox", 1, E_FAIL);
  if (injection.FailErrorString) graphics.FailCall("GetErrorString", 1, E_FAIL);

  Observed seen;
  auto app = std::make_unique<frmMain>(row);
  app->Window = &window;
  app->CreateDirectX = graphics.Factory();
  WireHandlers(*app);
  Load(*app);
  seen.WindowOpenAtLoadEnd = window.IsWindowOpen();
  seen.RunningAtLoadEnd = app->Running;
  seen.Frames = SuccessfulPresents(graphics.Calls(), graphics.Calls().size());

  // Events in Waiting are not gated by the loop's input checks any more.
  for (ScriptedEvent& event : window.Queue) event.AtInputCheck = 0;
  WaitUntilClosed(window);
  window.SetHandlers(WindowHandlers{});
  seen.ClosedAtEnd = !window.IsWindowOpen();
  seen.Boxes = window.MessageBoxes;
  seen.Calls = graphics.Calls();
  seen.GraphicsCalls = seen.Calls.size();
  seen.ServiceCalls = window.Failures->CallCounts();
  app.reset();
  seen.LiveAfter = graphics.Live();
  seen.Unfired = graphics.UnfiredPlans();
  for (std::string& plan : window.UnfiredPlans()) seen.Unfired.push_back(std::move(plan));
  return seen;
}

// A failure that ends the loop at the pass it happened in.
Expected EndsLoopAt(const std::vector<RecordedCall>& clean, std::size_t index, bool running,
                    std::string box) {
  Expected e;
  e.End = Ending::Waiting;
  e.RunningAtLoadEnd = running;
  e.Frames = SuccessfulPresents(clean, index);
  e.BoxTitle = std::move(box);
  // A frame whose error report was shown still finishes its pass, whose event step may be the
  // one that handles the close request.
  if (!e.BoxTitle.empty() && e.Frames + 1 == ClosePass) e.End = Ending::ClosedWhileRunning;
  return e;
}

// Where a failure of the graphics call at `index` of the clean run leads.
std::optional<Expected> ExpectedForGraphics(const std::vector<RecordedCall>& clean,
                                            std::size_t index, int nth) {
  const std::string& op = clean[index].Op;
  Expected e;
  // The root objects, the D3DX object and the display mode: Initialise fails, the start-up
  // update has no device, the loop never runs.
  if (op == "CreateDirectX" || op == "Direct3DCreate8" || op == "CreateD3DX" ||
      op == "GetAdapterDisplayMode") {
    e.End = Ending::Waiting;
    e.RunningAtLoadEnd = false;
    e.Frames = 0;
    e.BoxTitle = "Error";
    return e;
  }
  // No device: the start-up update fails, and the first pass ends Load at the world transform.
  if (op == "CreateDevice") {
    e.End = Ending::Waiting;
    e.RunningAtLoadEnd = true;
    e.Frames = 0;
    e.BoxTitle = "Error";
    return e;
  }
  // The first three transforms are Initialise's own (skipped); later ones are the loop's, and
  // a failure there ends Load without a message.
  if (op == "SetTransform") {
    if (nth <= 3) return e;
    return EndsLoopAt(clean, index, true, "");
  }
  // The first vertex shader call is Initialise's; later ones are frame steps.
  if (op == "SetVertexShader" && nth == 1) return e;
  if (op == "Clear" || op == "BeginScene" || op == "SetVertexShader" || op == "SetTexture" ||
      op == "SetMaterial" || op == "SetStreamSource" || op == "DrawPrimitive" || op == "DrawText" ||
      op == "EndScene" || op == "Present") {
    return EndsLoopAt(clean, index, false, "Error Report");
  }
  // The overlay font is missing: the first frame fails at its first text line.
  if (op == "CreateFont") return EndsLoopAt(clean, index, false, "Error Report");
  // The start-up update reports its failure, whether the buffer could not be made or not be
  // filled; an update after a key shows nothing.
  if (op == "CreateVertexBuffer" || op == "Lock" || op == "Unlock") {
    if (nth == 1) e.BoxTitle = "Error";
    return e;
  }
  // Skipped set-up steps, key commands without error handling.
  if (op == "GetDeviceCaps" || op == "SetRenderState" || op == "SetTextureStageState" ||
      op == "SetLight" || op == "LightEnable" || op == "CreateTextureFromFile") {
    return e;
  }
  return std::nullopt;  // a new call: its outcome must be added here
}

std::optional<Expected> ExpectedForService(const std::string& op, bool fromOn) {
  Expected e;
  if (op == "ShowWindow") {
    e.End = Ending::Waiting;
    e.Frames = 0;
    e.NoGraphicsAtAll = true;
    return e;
  }
  if (op == "SetCaption" || op == "SetName" || op == "SetSize") return e;
  // A later step makes the font object when one attempt fails; with none, no overlay font.
  if (op == "CreateSystemFont" && !fromOn) return e;
  if (op == "CreateSystemFont" || op == "GetHandle") {
    e.End = Ending::Waiting;
    e.Frames = 0;
    e.BoxTitle = "Error Report";
    return e;
  }
  return std::nullopt;  // a new service: its outcome must be added here
}

// With the run's one box failing as well: a start-up box that cannot be shown ends Load at once,
// a render report that cannot be built or shown ends it after the failed frame; either way
// silently, in Waiting.
Expected WithReportFailing(Expected e, bool runningAfterInitialise, bool boxStillShown) {
  if (e.BoxTitle == "Error") {
    e.Frames = 0;
    e.RunningAtLoadEnd = runningAfterInitialise;
  }
  e.End = Ending::Waiting;
  if (!boxStillShown) e.BoxTitle.clear();
  return e;
}

struct Tally {
  std::map<std::string, int> ByOutcome;
  int Cases = 0;
};

std::string OutcomeName(const Expected& e) {
  std::string name = e.End == Ending::Waiting ? "Waiting" : "closed while running";
  if (e.End == Ending::Waiting) {
    name += e.Frames == 0 ? ", no frame" : ", after frames";
    name += e.RunningAtLoadEnd ? ", Running true" : ", Running false";
  }
  name += e.BoxTitle.empty() ? ", no box" : ", box \"" + e.BoxTitle + "\"";
  return name;
}

void Check(const DegreeRow& row, const Injection& injection, const Expected& expected,
           const Observed& seen, Tally& tally) {
  SCOPED_TRACE(Describe(injection));
  ++tally.Cases;
  ++tally.ByOutcome[OutcomeName(expected)];
  for (const std::string& plan : seen.Unfired) {
    ADD_FAILURE() << "the planned failure " << plan << " never happened";
  }
  if (expected.End == Ending::Waiting) {
    EXPECT_TRUE(seen.WindowOpenAtLoadEnd) << "Load should have left the window open";
    EXPECT_EQ(seen.RunningAtLoadEnd, expected.RunningAtLoadEnd);
  } else {
    EXPECT_FALSE(seen.WindowOpenAtLoadEnd) << "the loop should have run until the close";
    EXPECT_FALSE(seen.RunningAtLoadEnd);
  }
  EXPECT_EQ(seen.Frames, expected.Frames);
  ASSERT_LE(seen.Boxes.size(), 1u);
  if (expected.BoxTitle.empty()) {
    EXPECT_TRUE(seen.Boxes.empty())
        << "box: " << seen.Boxes.front().Title << ": " << seen.Boxes.front().Text;
  } else {
    ASSERT_EQ(seen.Boxes.size(), 1u);
    EXPECT_EQ(seen.Boxes[0].Title, expected.BoxTitle);
    if (expected.BoxTitle == "Error") {
      const std::string start =
          "Unable to update geometry to level: " + std::to_string(row.StartLOD) + "\r[";
      EXPECT_EQ(seen.Boxes[0].Text.rfind(start, 0), 0u) << seen.Boxes[0].Text;
      EXPECT_EQ(seen.Boxes[0].Style, MB_ICONINFORMATION);
    } else {
      EXPECT_EQ(seen.Boxes[0].Text.rfind("An error has occured: ", 0), 0u) << seen.Boxes[0].Text;
      EXPECT_EQ(seen.Boxes[0].Style, MB_ICONERROR);
    }
  }
  if (expected.NoGraphicsAtAll) {
    EXPECT_EQ(seen.GraphicsCalls, 0u);
  }
  EXPECT_TRUE(seen.ClosedAtEnd) << "the close request did not end the case";
  const LiveObjects& live = seen.LiveAfter;
  EXPECT_EQ(live.DirectX + live.Direct3D + live.D3DX + live.Devices + live.Buffers + live.Textures +
                live.Fonts,
            0)
      << "alive after the state went: root " << live.DirectX << ", d3d " << live.Direct3D
      << ", d3dx " << live.D3DX << ", devices " << live.Devices << ", buffers " << live.Buffers
      << ", textures " << live.Textures << ", fonts " << live.Fonts;
}

void PrintTally(const char* title, const Tally& tally) {
  std::printf("%s: %d injected faults\n", title, tally.Cases);
  for (const auto& [outcome, count] : tally.ByOutcome) {
    std::printf("  %5d  %s\n", count, outcome.c_str());
  }
}

void GraphicsFaults(const DegreeRow& row, const char* title) {
  const Observed clean = RunCase(row, Injection{});
  {
    SCOPED_TRACE("clean run");
    ASSERT_TRUE(clean.Boxes.empty());
    ASSERT_EQ(clean.Frames, ClosePass);
    ASSERT_TRUE(clean.ClosedAtEnd);
    ASSERT_GT(clean.Calls.size(), 0u);
  }
  bool runningAfterInitialise = true;
  Tally tally;
  std::map<std::string, int> occurrences;
  for (std::size_t i = 0; i < clean.Calls.size(); ++i) {
    const std::string& op = clean.Calls[i].Op;
    const int nth = ++occurrences[op];
    Injection injection;
    injection.Op = op;
    injection.Nth = nth;
    const std::optional<Expected> expected = ExpectedForGraphics(clean.Calls, i, nth);
    ASSERT_TRUE(expected) << "no known outcome for a failing " << Describe(injection);
    const Observed seen = RunCase(row, injection);
    Check(row, injection, *expected, seen, tally);
    if (expected->BoxTitle.empty()) continue;

    // The same failure with its report failing too.
    runningAfterInitialise = expected->BoxTitle != "Error" || op == "CreateDevice" ||
                             op == "CreateVertexBuffer" || op == "Lock" || op == "Unlock";
    Injection boxFails = injection;
    boxFails.FailReportBox = true;
    Check(row, boxFails, WithReportFailing(*expected, runningAfterInitialise, true),
          RunCase(row, boxFails), tally);
    if (expected->BoxTitle == "Error Report") {
      Injection textFails = injection;
      textFails.FailErrorString = true;
      Check(row, textFails, WithReportFailing(*expected, true, false), RunCase(row, textFails),
            tally);
    }
  }
  PrintTally(title, tally);
}

void WindowSystemFaults(const DegreeRow& row, const char* title) {
  const Observed clean = RunCase(row, Injection{});
  Tally tally;
  for (const auto& [service, calls] : clean.ServiceCalls) {
    for (int call = 1; call <= calls; ++call) {
      for (const bool fromOn : {false, true}) {
        // Failing from the first call on is a case of its own; from later calls it adds little.
        if (fromOn && call != 1) continue;
        Injection injection;
        injection.Service = service;
        injection.ServiceCall = call;
        injection.ServiceFromOn = fromOn;
        const std::optional<Expected> expected = ExpectedForService(service, fromOn);
        ASSERT_TRUE(expected) << "no known outcome for a failing " << Describe(injection);
        const Observed seen = RunCase(row, injection);
        Check(row, injection, *expected, seen, tally);
        if (expected->BoxTitle.empty()) continue;
        Injection boxFails = injection;
        boxFails.FailReportBox = true;
        Check(row, boxFails, WithReportFailing(*expected, true, true), RunCase(row, boxFails),
              tally);
      }
    }
  }
  // Message boxes: the clean run shows none, so their cases ride on the failures above.
  PrintTally(title, tally);
}

// d20 starts at level 20 and shows progress; d3 starts at 0 and does not.
TEST(FaultInjection, EveryGraphicsCallOfDegree3) { GraphicsFaults(RowOfDegree(3), "d3 graphics"); }
TEST(FaultInjection, EveryGraphicsCallOfDegree20) {
  GraphicsFaults(RowOfDegree(20), "d20 graphics");
}
TEST(FaultInjection, EveryWindowSystemCallOfDegree3) {
  WindowSystemFaults(RowOfDegree(3), "d3 window system");
}
TEST(FaultInjection, EveryWindowSystemCallOfDegree20) {
  WindowSystemFaults(RowOfDegree(20), "d20 window system");
}

}  // namespace

}  // namespace hillmesh
