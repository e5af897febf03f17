// Xft/DPI out of an X settings manager's property, in settings lists written out byte by byte:
// the byte order, the serial, the count, then each setting's type, name, serial and value.
#include "backends/desktop/xsettings_dpi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hillmesh {

namespace {

// A settings list in the byte order `bigEndian` asks for.
class Settings {
 public:
  explicit Settings(bool bigEndian) : big_(bigEndian) {
    bytes_ = {static_cast<unsigned char>(big_ ? 1 : 0), 0, 0, 0};
    Card32(7);  // serial
    Card32(0);  // count, set as settings are added
  }
  Settings& Integer(const std::string& name, std::int32_t value) {
    Head(0, name);
    Card32(static_cast<std::uint32_t>(value));
    return *this;
  }
  Settings& String(const std::string& name, const std::string& value) {
    Head(1, name);
    Card32(static_cast<std::uint32_t>(value.size()));
    Padded(value);
    return *this;
  }
  Settings& Colour(const std::string& name) {
    Head(2, name);
    for (int i = 0; i < 8; ++i) bytes_.push_back(0xAB);
    return *this;
  }
  std::vector<unsigned char> Bytes() const { return bytes_; }

 private:
  void Head(unsigned char type, const std::string& name) {
    bytes_.push_back(type);
    bytes_.push_back(0);
    Card16(static_cast<std::uint16_t>(name.size()));
    Padded(name);
    Card32(3);  // the setting's serial
    ++count_;
    const std::size_t at = 8;
    const std::uint32_t c = count_;
    for (int i = 0; i < 4; ++i) {
      const int shift = big_ ? 24 - 8 * i : 8 * i;
      bytes_[at + i] = static_cast<unsigned char>((c >> shift) & 0xFF);
    }
  }
  void Card16(std::uint16_t v) {
    if (big_) {
      bytes_.push_back(static_cast<unsigned char>(v >> 8));
      bytes_.push_back(static_cast<unsigned char>(v & 0xFF));
    } else {
      bytes_.push_back(static_cast<unsigned char>(v & 0xFF));
      bytes_.push_back(static_cast<unsigned char>(v >> 8));
    }
  }
  void Card32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = big_ ? 24 - 8 * i : 8 * i;
      bytes_.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
    }
  }
  void Padded(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }

  bool big_;
  std::uint32_t count_ = 0;
  std::vector<unsigned char> bytes_;
};

float Dpi(const std::vector<unsigned char>& bytes) {
  return XSettingsDpi(bytes.data(), bytes.size());
}

TEST(XSettingsDpi, IsXftDpiIn1024thsAfterSettingsOfEveryKindInEitherByteOrder) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "most significant byte first" : "least significant byte first");
    // 147456 / 1024 = 144; 98304 / 1024 = 96; 125952 / 1024 = 123 (a 5-byte name pads to 8).
    EXPECT_EQ(Dpi(Settings(big).Integer("Xft/DPI", 147456).Bytes()), 144.0f);
    EXPECT_EQ(Dpi(Settings(big)
                      .String("Net/ThemeName", "Adwaita")
                      .Colour("Gtk/Color")
                      .Integer("Xft/Hinting", 1)
                      .Integer("Xft/DPI", 98304)
                      .Bytes()),
              96.0f);
    EXPECT_EQ(Dpi(Settings(big).Integer("Gtk/X", 0).Integer("Xft/DPI", 125952).Bytes()), 123.0f);
    // A fraction stays: 99840 / 1024 = 97.5.
    EXPECT_EQ(Dpi(Settings(big).Integer("Xft/DPI", 99840).Bytes()), 97.5f);
  }
}

TEST(XSettingsDpi, IsNoneWithoutAUsableSettingOrWholeList) {
  EXPECT_EQ(Dpi(Settings(false).Bytes()), 0.0f);
  EXPECT_EQ(Dpi(Settings(false).Integer("Xft/Antialias", 1).Bytes()), 0.0f);
  // The manager's "no value", and a name that only starts alike.
  EXPECT_EQ(Dpi(Settings(false).Integer("Xft/DPI", -1).Bytes()), 0.0f);
  EXPECT_EQ(Dpi(Settings(false).Integer("Xft/DPIX", 147456).Bytes()), 0.0f);
  // Cut anywhere inside the setting, or with an unknown byte order or type, it says nothing.
  const std::vector<unsigned char> whole = Settings(false).Integer("Xft/DPI", 147456).Bytes();
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_EQ(XSettingsDpi(whole.data(), size), 0.0f) << size << " bytes";
  }
  std::vector<unsigned char> order = whole;
  order[0] = 2;
  EXPECT_EQ(Dpi(order), 0.0f);
  std::vector<unsigned char> type = whole;
  type[12] = 9;
  EXPECT_EQ(Dpi(type), 0.0f);
  // A string whose length runs past the end.
  std::vector<unsigned char> runaway =
      Settings(false).String("A", "b").Integer("Xft/DPI", 147456).Bytes();
  for (int i = 24; i < 28; ++i) runaway[i] = 0xFF;  // its length
  EXPECT_EQ(Dpi(runaway), 0.0f);
  EXPECT_EQ(XSettingsDpi(nullptr, 12), 0.0f);
}

}  // namespace

}  // namespace hillmesh
