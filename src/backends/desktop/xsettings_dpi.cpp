// The settings list of xsettings_dpi.h: a byte-order byte, three unused bytes, a serial and a
// count, then each setting as its type, an unused byte, its name's length and name (padded to
// four bytes), its serial and its value (an integer, a padded string or four 16-bit colours).
#include "backends/desktop/xsettings_dpi.h"

#include <cstdint>
#include <string_view>

namespace hillmesh {

namespace {

class SettingsReader {
 public:
  SettingsReader(const unsigned char* data, std::size_t size, bool bigEndian)
      : data_(data), size_(size), bigEndian_(bigEndian) {}

  bool Skip(std::size_t bytes) {
    if (bytes > size_ - at_) return false;
    at_ += bytes;
    return true;
  }
  bool Card16(std::uint32_t& value) { return Number(2, value); }
  bool Card32(std::uint32_t& value) { return Number(4, value); }
  bool Name(std::size_t length, std::string_view& name) {
    if (length > size_ - at_) return false;
    name = std::string_view(reinterpret_cast<const char*>(data_ + at_), length);
    return Skip(Padded(length));
  }
  static std::size_t Padded(std::size_t length) { return (length + 3) / 4 * 4; }

 private:
  bool Number(std::size_t bytes, std::uint32_t& value) {
    if (bytes > size_ - at_) return false;
    value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      const std::size_t from = bigEndian_ ? i : bytes - 1 - i;
      value = (value << 8) | data_[at_ + from];
    }
    at_ += bytes;
    return true;
  }

  const unsigned char* data_;
  std::size_t size_;
  bool bigEndian_;
  std::size_t at_ = 0;
};

constexpr std::uint32_t IntegerSetting = 0;
constexpr std::uint32_t StringSetting = 1;
constexpr std::uint32_t ColourSetting = 2;

}  // namespace

float XSettingsDpi(const unsigned char* data, std::size_t size) {
  if (data == nullptr || size < 12 || data[0] > 1) return 0.0f;
  SettingsReader read(data, size, data[0] == 1);
  std::uint32_t count = 0;
  if (!read.Skip(4) || !read.Skip(4) || !read.Card32(count)) return 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t type = 0;
    std::uint32_t nameLength = 0;
    std::string_view name;
    std::uint32_t serial = 0;
    if (!read.Card16(type) || !read.Card16(nameLength) || !read.Name(nameLength, name) ||
        !read.Card32(serial)) {
      return 0.0f;
    }
    // The type is the first byte of the 16 bits just read, the unused byte the second.
    type = data[0] == 1 ? type >> 8 : type & 0xFF;
    std::uint32_t value = 0;
    switch (type) {
      case IntegerSetting:
        if (!read.Card32(value)) return 0.0f;
        if (name == "Xft/DPI") {
          const auto dpi1024 = static_cast<std::int32_t>(value);
          return dpi1024 > 0 ? static_cast<float>(dpi1024) / 1024.0f : 0.0f;
        }
        break;
      case StringSetting:
        if (!read.Card32(value) || !read.Skip(SettingsReader::Padded(value))) return 0.0f;
        break;
      case ColourSetting:
        if (!read.Skip(8)) return 0.0f;
        break;
      default: return 0.0f;
    }
  }
  return 0.0f;
}

}  // namespace hillmesh
