// The key and modifier codes that a key release stands for, on Latin, AZERTY, Cyrillic and
// Greek layouts.
#include "backends/sdl/key_codes.h"

#include <gtest/gtest.h>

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
        // The last letter key too: the Cyrillic ya on the key where QWERTY has Z.
        KeyCase{SDL_SCANCODE_Z, 0x044F, 90},
        // A Latin letter beyond ASCII on a letter key (Turkish F puts o with diaeresis where
        // QWERTY has X): no letter code of its own, so the key's position.
        KeyCase{SDL_SCANCODE_X, 0x00F6, 88}, KeyCase{SDL_SCANCODE_G, 0x00FC, 71},
        // A letter key that gives no character at all: also by position.
        KeyCase{SDL_SCANCODE_Q, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_Q), 81},
        KeyCase{SDL_SCANCODE_Z, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_Z), 90},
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

}  // namespace

}  // namespace hillmesh
