// The message-box text and icon of message_text.h.
#include "backends/sdl/message_text.h"

#include <SDL_messagebox.h>

namespace hillmesh {

// Gives message text two forms: box text whose breaks are all "\n", and a single standard-error
// line, for which MessageBoxLogLine only joins title and text and leaves the prefix and line
// breaks to StandardErrorLine.
std::string MessageBoxLogLine(std::string_view title, std::string_view text) {
  return StandardErrorLine(std::string(title) + ": " + std::string(text));
}

std::string StandardErrorLine(std::string_view text) {
  std::string out = "hillmesh: ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += " | ";
      // Skips the second half of a pair, so "a\r\nb" gives "a | b" with one separator, not two.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  out += '\n';
  return out;
}

std::string MessageBoxText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::uint32_t MessageBoxIconFlag(std::int32_t style) {
  // Masking drops the button bits: style 49 (0x31) leaves 48, a warning.
  switch (style & 0xF0) {  // the icon bits of the style word
    case 16: return SDL_MESSAGEBOX_ERROR;
    case 48: return SDL_MESSAGEBOX_WARNING;
    case 64: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
  }
}

}  // namespace hillmesh
