// Which call of which window-system service the scripted double makes fail, planned the way the
// recording graphics double plans its failures: by the operation's name (the method's:
// "ShowWindow", "SetCaption", "ShowMessageBox", "CreateSystemFont", and a font's "SetName",
// "SetSize", "GetHandle", counted over every font made), the n-th call of it (1 is the first),
// a code and a description (empty: the code's own). It counts calls and which plans a call has
// reached; it does not know what the services do.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result_codes.h"

namespace hillmesh {

class ScriptedFailures {
 public:
  // Only the `nth` call of `op` fails.
  void FailCall(std::string op, int nth, HRESULT code, std::string description = {});
  // The `nth` call of `op` and every later one fails.
  void FailFrom(std::string op, int nth, HRESULT code, std::string description = {});
  // The plans that have made no call fail so far, in the order they were made, named as the
  // recording double names them ("SetCaption #2", "ShowMessageBox #1 on").
  std::vector<std::string> UnfiredPlans() const;

  // Counts one call of `op` and gives its planned result: a failure, or success.
  Result Count(std::string_view op);
  // Calls of `op` counted so far.
  int Calls(std::string_view op) const;
  // Every operation called so far, with its count.
  const std::map<std::string, int, std::less<>>& CallCounts() const { return calls_; }

 private:
  struct Plan {
    std::string Op;
    int Nth = 1;
    bool FromThenOn = false;
    Result Failure;
    int Fired = 0;  // calls it made fail so far
  };
  std::vector<Plan> plans_;
  std::map<std::string, int, std::less<>> calls_;
};

}  // namespace hillmesh
