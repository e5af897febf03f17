// Key and modifier codes of the SDL2 backend: which Windows virtual-key code and shift state
// an SDL key release stands for. Pure: it only reads SDL's key and modifier constants.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

namespace hillmesh {

// The Windows virtual-key code of a key: letters 65-90, digits 48-57, numpad plus 107 and
// minus 109, main-keyboard plus (the = key) 187 and minus 189; 0 for a key without one.
// Letters by what the layout puts on the key when that is a Latin letter, by the key's
// position when it is a character outside ASCII or none; the numpad keys by position.
std::int16_t VirtualKeyCode(SDL_Scancode scancode, SDL_Keycode keycode);
// Shift 1, Ctrl 2, Alt 4, either side.
std::int16_t ShiftState(std::uint16_t sdlModifiers);

}  // namespace hillmesh
