/*
 * Turns JSON text into a tree of JsonValue by recursive descent. ParseJson sets up a Reader, whose
 * Value looks at the first character after white space and hands over to the matching reader,
 * calling itself for array items and object members. All of them share one cursor, At, and leave
 * it just past what they read. A false result means failure and is passed straight up, with the
 * reason kept in Error.
 */
#include "support/json_value.h"

#include <cstdlib>

namespace hillmesh {

// A linear search, so of duplicate names the first in the document wins. The pointer leads into
// Members and is good only while that vector is neither changed nor destroyed.
const JsonValue* JsonValue::Find(std::string_view name) const {
  for (const auto& [key, value] : Members)
    if (key == name) return &value;
  return nullptr;
}

namespace {

// Deep enough for any tree sway gives, shallow enough that no input can exhaust the stack.
constexpr int MaxDepth = 200;

// Text is only a view, so the caller's characters must outlive the reader.
struct Reader {
  std::string_view Text;
  std::size_t At = 0;
  std::string Error;

  bool Fail(const char* why) {
    // The first failure is kept, so a later call can't replace the reason and offset closest to
    // the cause.
    if (Error.empty()) Error = std::string(why) + " at offset " + std::to_string(At);
    return false;
  }
  void SkipSpace() {
    while (At < Text.size() &&
           (Text[At] == ' ' || Text[At] == '\t' || Text[At] == '\n' || Text[At] == '\r'))
      ++At;
  }
  bool Literal(std::string_view word) {
    // substr shortens its result at the end of the text, so a cut-off "tru" simply compares
    // unequal.
    if (Text.substr(At, word.size()) != word) return Fail("unknown word");
    At += word.size();
    return true;
  }

  // The first byte tells the length and each further byte carries six bits: 0x20AC becomes E2 82
  // AC.
  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  // Expects At just past the 'u'. Each digit moves the earlier ones up four bits, so "00e9" gives
  // 0xE9.
  bool Hex4(unsigned& code) {
    if (At + 4 > Text.size()) return Fail("short \\u escape");
    code = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = Text[At++];
      code <<= 4;
      if (c >= '0' && c <= '9')
        code |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        code |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        code |= static_cast<unsigned>(c - 'A' + 10);
      else
        return Fail("bad \\u escape");
    }
    return true;
  }
  // The caller has already seen the opening quote. Text is appended to out, which should therefore
  // start empty.
  bool String(std::string& out) {
    ++At;  // the opening quote
    while (At < Text.size()) {
      const char c = Text[At++];
      if (c == '"') return true;
      // Without the cast, bytes of UTF-8 text would be negative where char is signed and would be
      // refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character leaves the loop and is reported as an unterminated
      // string.
      if (At >= Text.size()) break;
      const char e = Text[At++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {
            unsigned low = 0;
            if (Text.substr(At, 2) != "\\u") return Fail("lone surrogate");
            At += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low >= 0xE000) return Fail("lone surrogate");
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            return Fail("lone surrogate");
          }
          AppendUtf8(out, code);
          break;
        }
        default: return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }
  // The form is checked by hand because strtod alone would also take "inf", hexadecimal and "1.".
  bool Number(double& out) {
    const std::size_t start = At;
    if (At < Text.size() && Text[At] == '-') ++At;
    const auto digits = [&] {
      const std::size_t from = At;
      while (At < Text.size() && Text[At] >= '0' && Text[At] <= '9') ++At;
      return At > from;
    };
    if (!digits()) return Fail("bad number");
    if (At < Text.size() && Text[At] == '.') {
      ++At;
      if (!digits()) return Fail("bad number");
    }
    if (At < Text.size() && (Text[At] == 'e' || Text[At] == 'E')) {
      ++At;
      if (At < Text.size() && (Text[At] == '+' || Text[At] == '-')) ++At;
      if (!digits()) return Fail("bad number");
    }
    // strtod needs a terminating zero, which a view doesn't promise, hence the copy.
    out = std::strtod(std::string(Text.substr(start, At - start)).c_str(), nullptr);
    return true;
  }
  // Expects a fresh out, since items and members are appended to it. The depth grows by one per
  // nested array or object, and the check comes before any further recursion.
  bool Value(JsonValue& out, int depth) {
    if (depth > MaxDepth) return Fail("nested too deep");
    SkipSpace();
    if (At >= Text.size()) return Fail("value expected");
    const char c = Text[At];
    if (c == '{') {
      out.Type = JsonValue::Kind::Object;
      ++At;
      SkipSpace();
      // The empty object is dealt with before the loop, which insists on a name each time round;
      // that is also why "{"a": 1,}" is refused.
      if (At < Text.size() && Text[At] == '}') return ++At, true;
      while (true) {
        SkipSpace();
        if (At >= Text.size() || Text[At] != '"') return Fail("member name expected");
        std::string name;
        if (!String(name)) return false;
        SkipSpace();
        if (At >= Text.size() || Text[At] != ':') return Fail("':' expected");
        ++At;
        JsonValue member;
        if (!Value(member, depth + 1)) return false;
        out.Members.push_back({std::move(name), std::move(member)});
        SkipSpace();
        if (At < Text.size() && Text[At] == ',') {
          ++At;
          continue;
        }
        if (At < Text.size() && Text[At] == '}') return ++At, true;
        return Fail("',' or '}' expected");
      }
    }
    if (c == '[') {
      out.Type = JsonValue::Kind::Array;
      ++At;
      SkipSpace();
      if (At < Text.size() && Text[At] == ']') return ++At, true;
      while (true) {
        JsonValue item;
        if (!Value(item, depth + 1)) return false;
        out.Items.push_back(std::move(item));
        SkipSpace();
        if (At < Text.size() && Text[At] == ',') {
          ++At;
          continue;
        }
        if (At < Text.size() && Text[At] == ']') return ++At, true;
        return Fail("',' or ']' expected");
      }
    }
    if (c == '"') {
      out.Type = JsonValue::Kind::String;
      return String(out.String);
    }
    if (c == 't' || c == 'f') {
      out.Type = JsonValue::Kind::Boolean;
      out.Boolean = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    // Type stays as it was, and a fresh JsonValue is already Null.
    if (c == 'n') return Literal("null");
    // Whatever is left is tried as a number, so a stray character is reported as "bad number".
    out.Type = JsonValue::Kind::Number;
    return Number(out.Number);
  }
};

}  // namespace

// Succeeds only if nothing but white space follows the value: "{} {}" fails at offset 3. The tree
// holds its own copies of the strings, so text need not outlive it, and error is written only on
// failure.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error) {
  Reader reader{text, 0, {}};
  JsonValue value;
  if (reader.Value(value, 0)) {
    reader.SkipSpace();
    if (reader.At == text.size()) return value;
    reader.Fail("text after the value");
  }
  error = reader.Error;
  return std::nullopt;
}

}  // namespace hillmesh
