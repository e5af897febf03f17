// The table of named rules (device_rule_items.h): names and descriptions of refusals.
#include "platform/device_rule_items.h"

#include <string>

namespace {

// The views point at string literals, which live as long as the program.
struct RuleEntry {
  DeviceRule Rule;
  std::string_view Name;
  std::string_view Words;
};

constexpr RuleEntry Rules[] = {
#define HILLMESH_DEVICE_RULE_ENTRY(name, words) {DeviceRule::name, #name, words},
    HILLMESH_DEVICE_RULES(HILLMESH_DEVICE_RULE_ENTRY)
#undef HILLMESH_DEVICE_RULE_ENTRY
};

// Gives nullptr for a rule without an entry, such as None; both callers have a fallback for it.
const RuleEntry* Find(DeviceRule rule) {
  for (const RuleEntry& entry : Rules) {
    if (entry.Rule == rule) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string_view DeviceRuleName(DeviceRule rule) {
  const RuleEntry* entry = Find(rule);
  return entry != nullptr ? entry->Name : "None";
}

// LockOutsideBuffer with call "Lock" and detail "(8 + 4 of 10)" reads "Lock: bytes outside the
// buffer (8 + 4 of 10)".
Result Refuse(DeviceRule rule, std::string_view call, std::string_view detail) {
  const RuleEntry* entry = Find(rule);
  std::string description(call);
  description += ": ";
  description += entry != nullptr ? entry->Words : "refused";
  if (!detail.empty()) {
    description += ' ';
    description += detail;
  }
  Result refused = Fail(D3DERR_INVALIDCALL, std::move(description));
  // Fail is given only the code and the text, so the rule is added afterwards.
  refused.Rule = rule;
  return refused;
}
