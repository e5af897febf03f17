// A small UTF-8 check, byte by byte: a lead byte, its continuation bytes, no overlong forms,
// no surrogates, nothing beyond U+10FFFF; anything else is escaped one byte at a time.
#include "message_text.h"

#include <cstdint>

namespace hillmesh {

namespace {

void AppendEscape(std::string& out, unsigned char byte) {
  constexpr char Digits[] = "0123456789abcdef";
  out += "\\x";
  out += Digits[byte >> 4U];
  out += Digits[byte & 0xFU];
}

// The length of the well-formed UTF-8 sequence at `at`, 0 for none; `code` its code point.
std::size_t SequenceAt(std::string_view text, std::size_t at, std::uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  std::uint32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1FU;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0FU;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07U;
    min = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0U) != 0x80U) return 0;
    code = (code << 6U) | (byte(at + k) & 0x3FU);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string EscapeForMessage(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) {
        AppendEscape(out, lead);
      } else {
        out += static_cast<char>(lead);
      }
      ++at;
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = SequenceAt(text, at, code);
    if (length == 0 || (code >= 0x80 && code <= 0x9F)) {
      // A C1 control is escaped byte by byte as well: both bytes show what the file holds.
      const std::size_t bytes = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < bytes; ++k) {
        AppendEscape(out, static_cast<unsigned char>(text[at + k]));
      }
      at += bytes;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace hillmesh
