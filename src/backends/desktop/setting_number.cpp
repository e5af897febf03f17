// The setting numbers of setting_number.h.
#include "backends/desktop/setting_number.h"

#include <charconv>
#include <system_error>

namespace hillmesh {

float SettingNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  // from_chars takes a minus sign but not a plus sign.
  if (at < text.size() && text[at] == '+') ++at;
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  (void)end;
  return error == std::errc() ? value : 0.0f;
}

}  // namespace hillmesh
