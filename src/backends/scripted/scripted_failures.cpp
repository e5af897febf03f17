// Counting calls per operation and matching them against the planned failures.
#include "backends/scripted/scripted_failures.h"

#include <utility>

namespace hillmesh {

// Planning only appends to a list; the matching happens when a call is counted. Call numbers run
// from the object's creation and not from the moment of planning, so a plan for a single call that
// has already passed stays unfired.
void ScriptedFailures::FailCall(std::string op, int nth, HRESULT code, std::string description) {
  plans_.push_back({std::move(op), nth, false, Fail(code, std::move(description))});
}

void ScriptedFailures::FailFrom(std::string op, int nth, HRESULT code, std::string description) {
  plans_.push_back({std::move(op), nth, true, Fail(code, std::move(description))});
}

Result ScriptedFailures::Count(std::string_view op) {
  auto counted = calls_.find(op);
  if (counted == calls_.end()) counted = calls_.emplace(std::string(op), 0).first;
  // Counted before the plans are searched, so the first call is number 1, and a call that is made
  // to fail counts too.
  const int call = ++counted->second;
  for (Plan& plan : plans_) {
    if (plan.Op != op) continue;
    // The earliest matching plan wins and only that one is marked as fired: with "from 2 on"
    // planned before "only 3", call 3 gets the first plan's failure and the second stays unfired.
    if (call == plan.Nth || (plan.FromThenOn && call > plan.Nth)) {
      ++plan.Fired;
      return plan.Failure;
    }
  }
  return Ok();
}

int ScriptedFailures::Calls(std::string_view op) const {
  const auto counted = calls_.find(op);
  return counted != calls_.end() ? counted->second : 0;
}

std::vector<std::string> ScriptedFailures::UnfiredPlans() const {
  std::vector<std::string> unfired;
  for (const Plan& plan : plans_) {
    if (plan.Fired > 0) continue;
    unfired.push_back(plan.Op + " #" + std::to_string(plan.Nth) + (plan.FromThenOn ? " on" : ""));
  }
  return unfired;
}

}  // namespace hillmesh
