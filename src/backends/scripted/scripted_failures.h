// Which call of which window-system service the scripted double makes fail, and how: a test
// plans a failure for the k-th call, or for the k-th call and every later one.
// It counts calls and which plans a call has reached; it does not know what the services do.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/result_codes.h"

// The services that can fail.
enum class ScriptedService : std::size_t {
  ShowWindow,
  SetCaption,
  ShowMessageBox,
  CreateSystemFont,
  FontSetName,  // SystemFont::SetName, counted over every font object made
  FontSetSize,
  FontGetHandle,
  Count
};

class ScriptedFailures {
 public:
  // The `call`-th call (1 is the first) of `service` fails with `failure`.
  void FailAt(ScriptedService service, int call, Result failure);
  // The `call`-th call and every later one fails with `failure`.
  void FailFrom(ScriptedService service, int call, Result failure);

  // Counts one call of `service` and gives its planned result: a failure, or success.
  Result Count(ScriptedService service);
  // Calls of `service` counted so far.
  int Calls(ScriptedService service) const;

  // A plan that no call has reached yet.
  struct Unfired {
    ScriptedService Service;
    int FirstCall;
    bool AndLater;
  };
  // The plans that have made no call fail so far, in the order they were made.
  std::vector<Unfired> UnfiredPlans() const;

 private:
  struct Plan {
    ScriptedService Service;
    int FirstCall;
    bool AndLater;
    Result Failure;
    int Fired = 0;  // calls it made fail so far
  };
  std::vector<Plan> plans_;
  std::array<int, static_cast<std::size_t>(ScriptedService::Count)> calls_{};
};
