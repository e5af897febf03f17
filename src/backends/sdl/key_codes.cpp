// The key and modifier codes of key_codes.h.
#include "backends/sdl/key_codes.h"

#include "platform/window_system.h"

namespace hillmesh {

std::int16_t VirtualKeyCode(SDL_Scancode scancode, SDL_Keycode keycode) {
  // The numeric keypad by its position: its keycodes change with Num Lock on some layouts.
  if (scancode == SDL_SCANCODE_KP_PLUS) return KeyLevelUp;
  if (scancode == SDL_SCANCODE_KP_MINUS) return KeyLevelDown;
  // Letters and digits by what the layout puts on the key, as Windows does.
  if (keycode >= SDLK_a && keycode <= SDLK_z)
    return static_cast<std::int16_t>(65 + (keycode - SDLK_a));
  if (keycode >= SDLK_0 && keycode <= SDLK_9)
    return static_cast<std::int16_t>(48 + (keycode - SDLK_0));
  // A letter key that gives a letter of another script (Cyrillic, Greek) or no character at
  // all: by its position, so that the commands stay on the keys where a Latin layout has them.
  // Keys that give ASCII punctuation on a Latin layout keep their own meaning.
  const bool ascii = keycode >= 0 && keycode < 0x80;
  if (!ascii && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<std::int16_t>(65 + (scancode - SDL_SCANCODE_A));
  }
  switch (keycode) {
    case SDLK_KP_PLUS: return KeyLevelUp;
    case SDLK_KP_MINUS: return KeyLevelDown;
    case SDLK_EQUALS:
    case SDLK_PLUS: return 187;
    case SDLK_MINUS: return 189;
    default: return 0;
  }
}

std::int16_t ShiftState(std::uint16_t sdlModifiers) {
  std::int16_t shift = 0;
  if (sdlModifiers & KMOD_SHIFT) shift |= 1;
  if (sdlModifiers & KMOD_CTRL) shift |= 2;
  if (sdlModifiers & KMOD_ALT) shift |= 4;
  return shift;
}

}  // namespace hillmesh
