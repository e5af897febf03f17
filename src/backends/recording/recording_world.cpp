// Call recording, failure plans and Args formatting for the recording double. Holds no device
// behaviour; that is in recording_objects.cpp and recording_root.cpp.
#include "backends/recording/recording_world.h"

#include <cstdio>
#include <utility>

namespace hillmesh {

// Keeps the call list and applies the failure plans to it. Begin counts and appends a call, then
// tests the plans; Finish writes the outcome onto the newest entry, so no other call may begin
// between the two. The Format functions turn arguments into text, and RecordingObject hands out
// ids and keeps the live counts.
std::optional<Result> RecordingWorld::Begin(std::string op, std::string args) {
  // Must come before op is moved into the entry.
  const int nth = ++CallCounts[op];
  RecordedCall call;
  call.Op = std::move(op);
  call.Args = std::move(args);
  Calls.push_back(std::move(call));
  for (PlannedFailure& plan : Plans) {
    // With Nth 2, a plain plan hits call 2 alone; with FromThenOn it hits 2, 3 and onward. The
    // first match wins, and later plans do not count it as fired.
    const bool hits = plan.FromThenOn ? nth >= plan.Nth : nth == plan.Nth;
    if (plan.Op == Calls.back().Op && hits) {
      ++plan.Fired;
      return Finish(Fail(plan.Code, plan.Description));
    }
  }
  return std::nullopt;
}

Result RecordingWorld::Finish(Result result) {
  Calls.back().Code = result.Code;
  Calls.back().Description = result.Description;
  return result;
}

Result RecordingWorld::Simple(std::string op, std::string args, Result result) {
  if (std::optional<Result> planned = Begin(std::move(op), std::move(args))) return *planned;
  return Finish(std::move(result));
}

std::string FormatHex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

std::string FormatFloat(float value) {
  char text[32];
  // Nine significant digits tell any two floats apart, so 0.1f prints as 0.100000001.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::string FormatRect(const RECT* rect) {
  if (rect == nullptr) return "none";
  return "{" + std::to_string(rect->left) + ", " + std::to_string(rect->top) + ", " +
         std::to_string(rect->right) + ", " + std::to_string(rect->bottom) + "}";
}

std::string FormatObject(const char* kind, int id) {
  if (id == 0) return "none";
  return std::string(kind) + "#" + std::to_string(id);
}

// world_ is declared first and so is set before the other two members read from it.
RecordingObject::RecordingObject(std::shared_ptr<RecordingWorld> world, LiveCount counter)
    : world_(std::move(world)), liveCounter_(&(world_->Live.*counter)), id_(world_->NextId++) {
  ++*liveCounter_;
}

RecordingObject::~RecordingObject() { --*liveCounter_; }

}  // namespace hillmesh
