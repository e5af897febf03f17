// Numbers read from desktop settings with a point as the decimal separator, whatever the
// locale.
#include "backends/desktop/setting_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>

namespace hillmesh {

namespace {

// Settings are read under the user's numeric locale (the program sets it for its captions).
// The test command also runs this binary under a comma-decimal locale, which
// HILLMESH_EXPECT_DECIMAL_POINT names so that a locale that failed to load is not mistaken for
// one that was checked.
class SettingNumberTest : public ::testing::TestWithParam<std::pair<const char*, float>> {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_NUMERIC, ""), nullptr) << "the environment's locale is missing";
    if (const char* expected = std::getenv("HILLMESH_EXPECT_DECIMAL_POINT")) {
      ASSERT_STREQ(std::localeconv()->decimal_point, expected);
    }
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_P(SettingNumberTest, ReadsWithAPointWhateverTheLocale) {
  EXPECT_EQ(SettingNumber(GetParam().first), GetParam().second) << GetParam().first;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SettingNumberTest,
    ::testing::Values(std::pair{"96", 96.0f}, std::pair{"96.5", 96.5f},
                      std::pair{"144.25", 144.25f}, std::pair{"  120.5\n", 120.5f},
                      std::pair{"+96.5", 96.5f}, std::pair{"-96.5", -96.5f},
                      std::pair{"1.5e2", 150.0f}, std::pair{"96.5dpi", 96.5f},
                      // A comma is not a decimal point in a setting: the number ends there.
                      std::pair{"96,5", 96.0f},
                      // Not a number, or none a float holds: 0, which leaves the screen's.
                      std::pair{"", 0.0f}, std::pair{"dpi", 0.0f}, std::pair{".", 0.0f},
                      std::pair{"1e60", 0.0f}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace

}  // namespace hillmesh
