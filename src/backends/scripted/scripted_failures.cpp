// Counting calls per service and matching them against the planned failures.
#include "backends/scripted/scripted_failures.h"

#include <utility>

void ScriptedFailures::FailAt(ScriptedService service, int call, Result failure) {
  plans_.push_back({service, call, false, std::move(failure)});
}

void ScriptedFailures::FailFrom(ScriptedService service, int call, Result failure) {
  plans_.push_back({service, call, true, std::move(failure)});
}

Result ScriptedFailures::Count(ScriptedService service) {
  const int call = ++calls_[static_cast<std::size_t>(service)];
  for (Plan& plan : plans_) {
    if (plan.Service != service) continue;
    if (call == plan.FirstCall || (plan.AndLater && call > plan.FirstCall)) {
      ++plan.Fired;
      // A plan made without a description still reports the code's own text.
      return Fail(plan.Failure.Code, plan.Failure.Description);
    }
  }
  return Ok();
}

int ScriptedFailures::Calls(ScriptedService service) const {
  return calls_[static_cast<std::size_t>(service)];
}

std::vector<ScriptedFailures::Unfired> ScriptedFailures::UnfiredPlans() const {
  std::vector<Unfired> unfired;
  for (const Plan& plan : plans_) {
    if (plan.Fired == 0) unfired.push_back({plan.Service, plan.FirstCall, plan.AndLater});
  }
  return unfired;
}
