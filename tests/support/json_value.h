// A JSON document read into a tree of values, for what the tests read from swaymsg. Reads
// only; numbers are doubles; a string's \u escapes come out as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hillmesh {

struct JsonMember;

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind Type = Kind::Null;
  bool Boolean = false;
  double Number = 0.0;
  std::string String;
  std::vector<JsonValue> Items;     // an array's
  std::vector<JsonMember> Members;  // an object's, in document order

  // The member `name` of an object; null when there is none (or this is no object).
  const JsonValue* Find(std::string_view name) const;
};

// A pair type of the standard library would need JsonValue complete where it is still being
// declared; this record needs it only here.
struct JsonMember {
  std::string Name;
  JsonValue Value;
};

// The whole of `text` as one value; empty, with the reason and the offset in `error`, when it
// is not one JSON value.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);

}  // namespace hillmesh
