// The scripted window system: the queue, the counters and the records.
#include "backends/scripted/scripted_window_system.h"

#include <cmath>
#include <utility>

namespace hillmesh {

// Simulates a window with plain fields: scripting calls append events to Queue, GetInputState only
// reports whether one is due, and ProcessPendingEvents removes and dispatches them. Those two
// methods also advance the counters that make events due, so the caller's polling decides when
// input arrives. Services that can fail take their result from the shared Failures.
ScriptedWindowSystem::ScriptedWindowSystem() = default;

void ScriptedWindowSystem::AdvanceTick(std::int32_t milliseconds) {
  // Adds as unsigned because signed overflow is undefined: 2147483647 plus 1 becomes -2147483648.
  Tick = static_cast<std::int32_t>(static_cast<std::uint32_t>(Tick) +
                                   static_cast<std::uint32_t>(milliseconds));
}

void ScriptedWindowSystem::PressKey(std::int16_t keyCode, std::int16_t shift,
                                    int atProcessPendingEventsCall, int atInputCheck) {
  ScriptedEvent event;
  event.KeyCode = keyCode;
  event.Shift = shift;
  event.AtProcessPendingEventsCall = atProcessPendingEventsCall;
  event.AtInputCheck = atInputCheck;
  Queue.push_back(event);
}

void ScriptedWindowSystem::RequestClose(int atProcessPendingEventsCall, int atInputCheck) {
  ScriptedEvent event;
  event.Type = ScriptedEvent::Kind::CloseRequest;
  event.AtProcessPendingEventsCall = atProcessPendingEventsCall;
  event.AtInputCheck = atInputCheck;
  Queue.push_back(event);
}

void ScriptedWindowSystem::ChangeResolution(float dpi, ClientSize inner,
                                            int atProcessPendingEventsCall, int atInputCheck) {
  ScriptedEvent event;
  event.Type = ScriptedEvent::Kind::ResolutionChange;
  event.AtProcessPendingEventsCall = atProcessPendingEventsCall;
  event.AtInputCheck = atInputCheck;
  event.Dpi = dpi;
  event.Inner = inner;
  Queue.push_back(event);
}

std::int32_t ScriptedWindowSystem::GetTickCount() {
  ++TickCalls;
  const std::int32_t now = Tick;
  AdvanceTick(TickStep);
  return now;
}

bool ScriptedWindowSystem::Arrived(const ScriptedEvent& event, int doEventsCall) const {
  return event.AtProcessPendingEventsCall <= doEventsCall && event.AtInputCheck <= InputStateCalls;
}

std::int32_t ScriptedWindowSystem::GetInputState() {
  ++InputStateCalls;
  // The override comes after the count, so AtInputCheck marks keep coming due, and before the
  // window test, so it also applies once the window is closed.
  if (InputStateOverride) return *InputStateOverride;
  if (!WindowOpen) return 0;
  // Waiting means the next ProcessPendingEvents would dispatch it.
  for (const ScriptedEvent& event : Queue) {
    // With two ProcessPendingEvents calls made, an event marked 3 already counts as waiting, since
    // the next call is the third.
    if (Arrived(event, ProcessPendingEventsCalls + 1)) return 1;
  }
  return 0;
}

void ScriptedWindowSystem::ProcessPendingEvents() {
  // Keeps this call's own number, because a handler may call ProcessPendingEvents again and raise
  // the member while this loop is still running.
  const int call = ++ProcessPendingEventsCalls;
  for (;;) {
    if (!WindowOpen) {
      Queue.clear();  // a closed window gets no more events
      return;
    }
    // Searches from the front on every pass, since a handler may have changed Queue and
    // invalidated iterators. An event not yet due does not hold up later ones that are.
    auto next = Queue.begin();
    while (next != Queue.end() && !Arrived(*next, call)) ++next;
    if (next == Queue.end()) return;
    const ScriptedEvent event = *next;
    Queue.erase(next);
    Dispatched.push_back({event, call});
    if (event.Type == ScriptedEvent::Kind::KeyRelease) {
      if (Handlers.KeyUp) Handlers.KeyUp(event.KeyCode, event.Shift);
    } else if (event.Type == ScriptedEvent::Kind::ResolutionChange) {
      Dpi = event.Dpi;
      Inner = event.Inner;
      if (Handlers.ResolutionChanged) Handlers.ResolutionChanged();
    } else {
      if (Handlers.QueryUnload) Handlers.QueryUnload();
      // Cleared only after QueryUnload returns, so the handler still sees an open window; the next
      // pass then empties the queue.
      WindowOpen = false;
      Shown = false;
    }
  }
}

Result ScriptedWindowSystem::ShowMessageBox(std::string_view text, std::int32_t style,
                                            std::string_view title) {
  MessageBoxes.push_back({std::string(text), style, std::string(title)});
  return Failures->Count("ShowMessageBox");
}

void ScriptedWindowSystem::SetHandlers(WindowHandlers handlers) { Handlers = std::move(handlers); }

Result ScriptedWindowSystem::ShowWindow() {
  ++ShowWindowCalls;
  Result result = Failures->Count("ShowWindow");
  if (result.Succeeded() && WindowOpen) Shown = true;
  return result;
}

Result ScriptedWindowSystem::SetCaption(std::string_view caption) {
  Captions.emplace_back(caption);
  Result result = Failures->Count("SetCaption");
  if (result.Succeeded()) Caption = std::string(caption);
  return result;
}

float ScriptedWindowSystem::NextRandom() {
  ++NextRandomCalls;
  return random_.Next();
}

Result ScriptedWindowSystem::CreateSystemFont(std::shared_ptr<SystemFont>& font) {
  Result result = Failures->Count("CreateSystemFont");
  if (result.Failed()) return result;
  // The font reads Dpi through this object at each GetHandle, so it follows resolution changes,
  // but its handle must not be requested after this window system is destroyed.
  auto made = std::make_shared<ScriptedSystemFont>(Failures, [this] { return Dpi; });
  Fonts.push_back(made);
  font = made;
  return result;
}

std::int32_t ScriptedWindowSystem::ScaleToDisplay(std::int32_t pixelsAt96Dpi) {
  // At 120 dpi, 100 pixels become 125.
  return static_cast<std::int32_t>(std::lround(static_cast<double>(pixelsAt96Dpi) * Dpi / 96.0));
}

}  // namespace hillmesh
