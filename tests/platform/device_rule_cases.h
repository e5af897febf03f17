// The tables of the device rules that every graphics backend runs (device_rules_suite.h): the
// calls the rules refuse, each with the rule expected to refuse it, beside the calls they must
// let through, and the orders of scene calls. Expected rules come from the layer's description
// of each call, not from the rules' code.
#pragma once

#include <memory>
#include <vector>

#include "platform/d3d8.h"
#include "platform/device_rule_items.h"
#include "platform/device_rules.h"
#include "platform/device_rule_bench.h"

namespace hillmesh {

// One device of the bench's backend, made for each case: windowed, with a 16-bit depth buffer,
// a back buffer of 64 x 48, and a filled vertex buffer of 6 vertices (two triangles). No state
// is set on it.
struct RuleScene {
  RuleBench& Bench;
  std::shared_ptr<IDirect3DDevice8> Device;
  std::shared_ptr<IDirect3DVertexBuffer8> Buffer;

  IDirect3DDevice8& D() { return *Device; }
  // The vertex format and the buffer on stream 0: what a draw needs.
  void Ready();
  // The parameters Device was made with.
  D3DPRESENT_PARAMETERS Parameters() const;
  // CreateDevice on the bench's window with `parameters`, after the case's device is gone (a
  // window has one device at a time).
  Result Recreate(D3DPRESENT_PARAMETERS parameters);
  // The rules' record of the device.
  const DeviceRecord& Record() const;
};

// Makes `scene`'s device and buffer; a failure says which step failed.
Result OpenScene(RuleScene& scene);

struct RuleCase {
  const char* Name;
  DeviceRule Expected;  // DeviceRule::None: the call is accepted
  Result (*Call)(RuleScene& scene);
};

// Every rule, each refused at least once, and the calls next to each rule that it must let
// through.
const std::vector<RuleCase>& RuleCases();

// Scene calls in order, each with the rule expected to refuse it (None: accepted).
struct SceneStep {
  enum Kind { Begin, End, Draw, Present } What;
  DeviceRule Expected;
};
struct SceneCase {
  const char* Name;
  std::vector<SceneStep> Steps;
};
const std::vector<SceneCase>& SceneCases();

}  // namespace hillmesh
