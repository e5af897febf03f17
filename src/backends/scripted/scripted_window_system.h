// The scripted window system for unit tests: the test sets the tick counter, the pending
// input and a queue of events (key releases, close requests), plans failures, and reads back
// every caption, message box and call. It opens no window and reads no clock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/uniform_random.h"
#include "backends/scripted/scripted_failures.h"
#include "backends/scripted/scripted_system_font.h"
#include "platform/window_system.h"

namespace hillmesh {

// One event in the scripted queue. It arrives once both counters have reached their mark:
// AtProcessPendingEventsCall 3 means it is dispatched by the third ProcessPendingEvents call
// (or a later one), which lets a test press a key "during" a given row of a geometry update;
// AtInputCheck 5 means the fifth GetInputState call is the first to see it. 0 for both: it waits
// already.
struct ScriptedEvent {
  enum class Kind { KeyRelease, CloseRequest, ResolutionChange };
  Kind Type = Kind::KeyRelease;
  std::int16_t KeyCode = 0;  // Windows virtual-key code
  std::int16_t Shift = 0;    // Shift 1, Ctrl 2, Alt 4
  int AtProcessPendingEventsCall = 0;
  int AtInputCheck = 0;
  // A change of resolution: the display's new resolution and the window's inner size at it,
  // taken on just before the handler runs.
  float Dpi = 96.0f;
  ClientSize Inner;
};

struct RecordedMessageBox {
  std::string Text;
  std::int32_t Style = 0;
  std::string Title;
};

// An event as ProcessPendingEvents handed it on, and in which ProcessPendingEvents call (1 is
// the first).
struct DispatchedEvent {
  ScriptedEvent Event;
  int ProcessPendingEventsCall = 0;
};

class ScriptedWindowSystem : public WindowSystem {
 public:
  ScriptedWindowSystem();

  // --- What the test scripts ---
  void SetTick(std::int32_t tick) { Tick = tick; }
  void AdvanceTick(std::int32_t milliseconds);  // wraps modulo 2^32
  void PressKey(std::int16_t keyCode, std::int16_t shift = 0, int atProcessPendingEventsCall = 0,
                int atInputCheck = 0);
  void RequestClose(int atProcessPendingEventsCall = 0, int atInputCheck = 0);
  void ChangeResolution(float dpi, ClientSize inner, int atProcessPendingEventsCall = 0,
                        int atInputCheck = 0);

  std::int32_t Tick = 0;      // what GetTickCount returns next
  std::int32_t TickStep = 0;  // added to Tick after every GetTickCount, so loops move on
  // When set, GetInputState returns this whatever the queue holds.
  std::optional<std::int32_t> InputStateOverride;
  std::vector<ScriptedEvent> Queue;  // in arrival order
  std::string Folder = "/scripted/program";
  ClientSize Inner{400, 300};
  float Dpi = 96.0f;             // the display's resolution, for ScaleToDisplay
  HWND Handle = &handleTarget_;  // some non-null native window
  // Shared with every font made here, so that font calls can be made to fail too.
  std::shared_ptr<ScriptedFailures> Failures = std::make_shared<ScriptedFailures>();
  // Failure plans, in the recording graphics double's call shape (scripted_failures.h).
  void FailCall(std::string op, int nth, HRESULT code, std::string description = {}) {
    Failures->FailCall(std::move(op), nth, code, std::move(description));
  }
  void FailFrom(std::string op, int nth, HRESULT code, std::string description = {}) {
    Failures->FailFrom(std::move(op), nth, code, std::move(description));
  }
  std::vector<std::string> UnfiredPlans() const { return Failures->UnfiredPlans(); }

  // --- What the test reads back ---
  std::vector<std::string> Captions;             // every SetCaption, in order, failed ones included
  std::vector<RecordedMessageBox> MessageBoxes;  // every box shown, failed ones included
  std::vector<std::string> StandardErrorLines;   // every ReportOnStandardError text, in order
  std::vector<DispatchedEvent> Dispatched;
  std::vector<std::shared_ptr<ScriptedSystemFont>> Fonts;  // every font made, in order
  WindowHandlers Handlers;
  bool Shown = false;
  bool WindowOpen = true;  // cleared once a close request has been dispatched
  int ShowWindowCalls = 0;
  int ProcessPendingEventsCalls = 0;
  int InputStateCalls = 0;
  int TickCalls = 0;
  int NextRandomCalls = 0;
  // The caption the window has now: the start caption until a SetCaption succeeds.
  std::string Caption = MainWindowCaption;

  // --- WindowSystem ---
  std::int32_t GetTickCount() override;
  std::int32_t GetInputState() override;
  // Dispatches every arrived event: key releases to KeyUp, changes of resolution (which set
  // Dpi and Inner first) to ResolutionChanged, close requests to QueryUnload, after which the
  // window counts as closed and later events are dropped. Each event leaves
  // the queue before its handler runs, so a ProcessPendingEvents nested in a handler never
  // repeats it.
  void ProcessPendingEvents() override;
  Result ShowMessageBox(std::string_view text, std::int32_t style, std::string_view title) override;
  void ReportOnStandardError(std::string_view text) override {
    StandardErrorLines.emplace_back(text);
  }
  void SetHandlers(WindowHandlers handlers) override;
  Result ShowWindow() override;
  Result SetCaption(std::string_view caption) override;
  bool IsWindowOpen() override { return WindowOpen; }
  HWND WindowHandle() override { return Handle; }
  ClientSize InnerSize() override { return Inner; }
  std::int32_t ScaleToDisplay(std::int32_t pixelsAt96Dpi) override;
  std::string ProgramFolder() override { return Folder; }
  float NextRandom() override;
  Result CreateSystemFont(std::shared_ptr<SystemFont>& font) override;

 private:
  bool Arrived(const ScriptedEvent& event, int doEventsCall) const;

  UniformRandom random_;
  char handleTarget_ = 0;
};

}  // namespace hillmesh
