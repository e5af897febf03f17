/*
 * Looks result codes up in a table expanded from HILLMESH_RESULT_CODES, so an entry added to that
 * macro is found here too. Unlisted codes get fallback text instead of failing. Invalid builds on
 * Fail, which takes the table's description when given none.
 */
#include "platform/result_codes.h"

#include <cstdio>

namespace {

struct CodeEntry {
  HRESULT Code;
  std::string_view Name;
  std::string_view Description;
};

constexpr CodeEntry Codes[] = {
#define HILLMESH_RESULT_ENTRY(name, value, text) {name, #name, text},
    HILLMESH_RESULT_CODES(HILLMESH_RESULT_ENTRY)
#undef HILLMESH_RESULT_ENTRY
};

const CodeEntry* Find(HRESULT code) {
  for (const CodeEntry& entry : Codes) {
    if (entry.Code == code) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

std::string ResultName(HRESULT code) {
  if (const CodeEntry* entry = Find(code)) {
    return std::string(entry->Name);
  }
  // The text needs 25 bytes: 16 for the prefix, 8 hexadecimal digits and the terminator.
  char text[32];
  std::snprintf(text, sizeof text, "Unknown error 0x%08X", static_cast<unsigned>(code));
  return text;
}

std::string_view DefaultDescription(HRESULT code) {
  if (const CodeEntry* entry = Find(code)) {
    return entry->Description;
  }
  return "Unknown error";
}

Result Fail(HRESULT code, std::string description) {
  if (description.empty()) {
    description = std::string(DefaultDescription(code));
  }
  return Result{code, std::move(description)};
}

Result Invalid(std::string description) { return Fail(D3DERR_INVALIDCALL, std::move(description)); }
