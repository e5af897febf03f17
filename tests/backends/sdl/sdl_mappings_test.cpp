// The SDL2 backend's pure conversions: key codes, modifiers, resolution, message-box text.
#include "backends/sdl/sdl_mappings.h"

#include <SDL_messagebox.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace hillmesh {

namespace {

struct KeyCase {
  SDL_Scancode Scancode;
  SDL_Keycode Keycode;
  int Expected;
};

class VirtualKeyCodeTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyCodeTest, MapsToTheWindowsCode) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(VirtualKeyCode(c.Scancode, c.Keycode), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyCodeTest,
    ::testing::Values(
        KeyCase{SDL_SCANCODE_A, SDLK_a, 65}, KeyCase{SDL_SCANCODE_Z, SDLK_z, 90},
        KeyCase{SDL_SCANCODE_P, SDLK_p, 80}, KeyCase{SDL_SCANCODE_T, SDLK_t, 84},
        KeyCase{SDL_SCANCODE_S, SDLK_s, 83}, KeyCase{SDL_SCANCODE_W, SDLK_w, 87},
        // A layout that moves letters: the key's letter counts, not its position.
        KeyCase{SDL_SCANCODE_Q, SDLK_a, 65}, KeyCase{SDL_SCANCODE_Z, SDLK_y, 89},
        // A Cyrillic or Greek layout: the letter of another script, so the key's position.
        KeyCase{SDL_SCANCODE_P, 0x0437, 80}, KeyCase{SDL_SCANCODE_T, 0x0435, 84},
        KeyCase{SDL_SCANCODE_S, 0x044B, 83}, KeyCase{SDL_SCANCODE_W, 0x0446, 87},
        KeyCase{SDL_SCANCODE_A, 0x03B1, 65},
        // A letter key that gives no character at all: also by position.
        KeyCase{SDL_SCANCODE_Q, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_Q), 81},
        // AZERTY: W where QWERTY has Z, and the key where QWERTY has M gives a comma, which is
        // no letter code.
        KeyCase{SDL_SCANCODE_Z, SDLK_w, 87}, KeyCase{SDL_SCANCODE_M, SDLK_COMMA, 0},
        // A non-ASCII character off the letter keys has no position fallback.
        KeyCase{SDL_SCANCODE_2, 0x00E9, 0}, KeyCase{SDL_SCANCODE_SEMICOLON, 0x0436, 0},
        KeyCase{SDL_SCANCODE_0, SDLK_0, 48}, KeyCase{SDL_SCANCODE_9, SDLK_9, 57},
        KeyCase{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 107},
        KeyCase{SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 109},
        KeyCase{SDL_SCANCODE_EQUALS, SDLK_EQUALS, 187},
        KeyCase{SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, 187},  // a layout with its own plus key
        KeyCase{SDL_SCANCODE_MINUS, SDLK_MINUS, 189},
        // Keys without a code the program knows are dropped.
        KeyCase{SDL_SCANCODE_KP_1, SDLK_KP_1, 0}, KeyCase{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0},
        KeyCase{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0}, KeyCase{SDL_SCANCODE_F1, SDLK_F1, 0},
        KeyCase{SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0}));

TEST(ShiftState, CombinesShiftCtrlAltFromEitherSide) {
  EXPECT_EQ(ShiftState(KMOD_NONE), 0);
  EXPECT_EQ(ShiftState(KMOD_LSHIFT), 1);
  EXPECT_EQ(ShiftState(KMOD_RSHIFT), 1);
  EXPECT_EQ(ShiftState(KMOD_RCTRL), 2);
  EXPECT_EQ(ShiftState(KMOD_LALT), 4);
  EXPECT_EQ(ShiftState(KMOD_LSHIFT | KMOD_RCTRL | KMOD_RALT), 7);
  EXPECT_EQ(ShiftState(KMOD_CAPS | KMOD_NUM), 0);
}

struct ResolutionCase {
  float ReportedDpi;
  int Width;
  int Height;
  int TenPoints;
  int Overlay[3];  // the overlay's 15, 75 and 150 pixels of a 96-dpi display
};

class ResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ResolutionTest, InnerAreaFontAndOverlayFollowTheDpi) {
  const ResolutionCase& c = GetParam();
  const float dpi = UsableDpi(c.ReportedDpi);
  EXPECT_EQ(TwipsToPixels(6000, dpi), c.Width);
  EXPECT_EQ(TwipsToPixels(4500, dpi), c.Height);
  EXPECT_EQ(PointsToPixels(10.0f, dpi), c.TenPoints);
  EXPECT_EQ(Pixels96ToPixels(15, dpi), c.Overlay[0]);
  EXPECT_EQ(Pixels96ToPixels(75, dpi), c.Overlay[1]);
  EXPECT_EQ(Pixels96ToPixels(150, dpi), c.Overlay[2]);
}

// 144 dpi: 15 x 1.5 = 22.5 and 75 x 1.5 = 112.5 round up; 120 dpi: 18.75, 93.75, 187.5.
INSTANTIATE_TEST_SUITE_P(
    Dpi, ResolutionTest,
    ::testing::Values(ResolutionCase{96.0f, 400, 300, 13, {15, 75, 150}},
                      ResolutionCase{144.0f, 600, 450, 20, {23, 113, 225}},
                      ResolutionCase{120.0f, 500, 375, 17, {19, 94, 188}},
                      ResolutionCase{192.0f, 800, 600, 27, {30, 150, 300}},
                      // measured, not exactly 96
                      ResolutionCase{95.9f, 400, 300, 13, {15, 75, 150}},
                      // The display reports none: 96.
                      ResolutionCase{0.0f, 400, 300, 13, {15, 75, 150}},
                      ResolutionCase{-1.0f, 400, 300, 13, {15, 75, 150}},
                      ResolutionCase{
                          std::numeric_limits<float>::quiet_NaN(), 400, 300, 13, {15, 75, 150}}));

TEST(DisplayDpi, ScreenSizeGivesWholeDotsAndDesktopSettingWins) {
  EXPECT_EQ(ScreenDpi(1280, 339), 96.0f);  // 95.9 from whole millimetres
  EXPECT_EQ(ScreenDpi(1280, 226), 144.0f);
  EXPECT_EQ(ScreenDpi(1920, 508), 96.0f);
  EXPECT_EQ(ScreenDpi(1280, 0), 0.0f);
  EXPECT_EQ(ChooseDpi(120.0f, 96.0f), 120.0f);
  EXPECT_EQ(ChooseDpi(0.0f, 144.0f), 144.0f);
  EXPECT_EQ(ChooseDpi(0.0f, 0.0f), 96.0f);
  EXPECT_EQ(ChooseDpi(std::numeric_limits<float>::quiet_NaN(), 0.0f), 96.0f);
}

TEST(WaylandDpi, TheOutputsScaleGivesNinetySixPerUnitAndTheLogicalSizeFollows) {
  // An output's pixels across against its logical size across, as sway reports them.
  EXPECT_EQ(ScaleDpi(1280, 1280), 96.0f);
  EXPECT_EQ(ScaleDpi(1280, 640), 192.0f);
  EXPECT_EQ(ScaleDpi(1280, 853), 144.0f);   // scale 1.5, the logical size cut to whole units
  EXPECT_EQ(ScaleDpi(1280, 1024), 120.0f);  // 1.25
  EXPECT_EQ(ScaleDpi(3840, 1280), 288.0f);
  EXPECT_EQ(ScaleDpi(0, 1280), 0.0f);
  EXPECT_EQ(ScaleDpi(1280, 0), 0.0f);
  // 400 x 300 pixels at 192 dpi is a 200 x 150 surface at scale 2; 600 x 450 at 144 dpi is
  // 400 x 300 at 1.5; at 96, or an unusable figure, the same numbers.
  EXPECT_EQ(LogicalSize(800, 192.0f), 400);
  EXPECT_EQ(LogicalSize(600, 144.0f), 400);
  EXPECT_EQ(LogicalSize(450, 144.0f), 300);
  EXPECT_EQ(LogicalSize(500, 120.0f), 400);
  EXPECT_EQ(LogicalSize(400, 96.0f), 400);
  EXPECT_EQ(LogicalSize(400, 0.0f), 400);
}

TEST(TitleDue, ATitleWaitsAFramesTimeAcrossTheTickWrap) {
  struct Case {
    std::int32_t Since, Now;
    bool Due;
  };
  for (const Case c : {Case{1000, 1000, false}, Case{1000, 1015, false}, Case{1000, 1016, true},
                       Case{1000, 5000, true},
                       // The tick counter wraps from the largest value to the smallest.
                       Case{2147483640, -2147483642, false},  // 14 ms later
                       Case{2147483640, -2147483640, true},   // 16 ms later
                       Case{-10, 5, false}, Case{-10, 6, true}}) {
    EXPECT_EQ(TitleDue(c.Since, c.Now), c.Due) << c.Since << " to " << c.Now;
  }
}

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

TEST(MessageBoxText, CarriageReturnsBreakLines) {
  EXPECT_EQ(MessageBoxText("Unable to update geometry to level: 40\r[-2005530516] Bad"),
            "Unable to update geometry to level: 40\n[-2005530516] Bad");
  EXPECT_EQ(MessageBoxText("a\r\nb\nc\r\rd\r"), "a\nb\nc\n\nd\n");
  EXPECT_EQ(MessageBoxText(""), "");
}

TEST(MessageBoxLogLine, TitleAndTextOnOneLine) {
  EXPECT_EQ(MessageBoxLogLine("Error Report", "An error has occured: E_FAIL (-2147467259: x)"),
            "hillmesh: Error Report: An error has occured: E_FAIL (-2147467259: x)\n");
  EXPECT_EQ(MessageBoxLogLine("Error", "Unable to update geometry to level: 40\r[-2005530516] Bad"),
            "hillmesh: Error: Unable to update geometry to level: 40 | [-2005530516] Bad\n");
  // Every kind of break, one marker each; nothing else of the text changes.
  EXPECT_EQ(MessageBoxLogLine("T", "a\r\nb\nc\r\rd\r"), "hillmesh: T: a | b | c |  | d | \n");
  EXPECT_EQ(MessageBoxLogLine("", ""), "hillmesh: : \n");
}

TEST(StandardErrorLine, ProgramNameThenTheTextOnOneLine) {
  EXPECT_EQ(StandardErrorLine("/usr/lib/hillmesh/texture.bmp: file not found; running without a "
                              "texture"),
            "hillmesh: /usr/lib/hillmesh/texture.bmp: file not found; running without a "
            "texture\n");
  // A file name with a line break in it cannot start a line of its own.
  EXPECT_EQ(StandardErrorLine("/tmp/a\nhillmesh: b/texture.bmp: x"),
            "hillmesh: /tmp/a | hillmesh: b/texture.bmp: x\n");
}

TEST(MessageBoxIconFlag, StyleSelectsTheIcon) {
  EXPECT_EQ(MessageBoxIconFlag(16), SDL_MESSAGEBOX_ERROR);
  EXPECT_EQ(MessageBoxIconFlag(64), SDL_MESSAGEBOX_INFORMATION);
  EXPECT_EQ(MessageBoxIconFlag(48), SDL_MESSAGEBOX_WARNING);
  EXPECT_EQ(MessageBoxIconFlag(0), 0u);
}

}  // namespace

}  // namespace hillmesh
