// The message-box text of message_text.h.
#include "backends/desktop/message_text.h"

namespace hillmesh {

// Flattens or normalises line breaks in message text. The title and text are joined before
// StandardErrorLine runs, so breaks in either become bars.
std::string MessageBoxLogLine(std::string_view title, std::string_view text) {
  return StandardErrorLine(std::string(title) + ": " + std::string(text));
}

std::string StandardErrorLine(std::string_view text) {
  std::string out = "hillmesh: ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += " | ";
      // Steps over the second half of a "\r\n" pair: "a\r\nb" gives one bar, "a\n\rb" two.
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
      // A lone "\n" is copied here unchanged.
      out += text[i];
    }
  }
  return out;
}

}  // namespace hillmesh
