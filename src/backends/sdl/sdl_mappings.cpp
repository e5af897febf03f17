// Key codes, resolution conversions, setting numbers and message-box text for the SDL2
// backend.
#include "backends/sdl/sdl_mappings.h"

#include <SDL_messagebox.h>

#include <charconv>
#include <cmath>
#include <system_error>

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

float UsableDpi(float reportedDpi) {
  return std::isfinite(reportedDpi) && reportedDpi > 0.0f ? reportedDpi : 96.0f;
}

float ScreenDpi(int pixels, int millimetres) {
  if (pixels <= 0 || millimetres <= 0) return 0.0f;
  return static_cast<float>(std::lround(pixels * 25.4 / millimetres));
}

float ChooseDpi(float desktopDpi, float screenDpi) {
  if (std::isfinite(desktopDpi) && desktopDpi > 0.0f) return desktopDpi;
  return UsableDpi(screenDpi);
}

float ScaleDpi(int nativePixels, int logicalPixels) {
  if (nativePixels <= 0 || logicalPixels <= 0) return 0.0f;
  return static_cast<float>(std::lround(96.0 * nativePixels / logicalPixels));
}

int LogicalSize(int pixels, float dpi) {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * 96.0 / UsableDpi(dpi)));
}

bool TitleDue(std::int32_t pendingSince, std::int32_t now) {
  const auto waited = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                                static_cast<std::uint32_t>(pendingSince));
  return waited >= TitleIntervalMs || waited < 0;
}

int TwipsToPixels(int twips, float dpi) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int PointsToPixels(float points, float dpi) {
  return static_cast<int>(std::lround(static_cast<double>(points) * dpi / 72.0));
}

int Pixels96ToPixels(int pixels, float dpi) {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * dpi / 96.0));
}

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

std::string MessageBoxLogLine(std::string_view title, std::string_view text) {
  return StandardErrorLine(std::string(title) + ": " + std::string(text));
}

std::string StandardErrorLine(std::string_view text) {
  std::string out = "hillmesh: ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += " | ";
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
  switch (style & 0xF0) {  // the icon bits of the style word
    case 16: return SDL_MESSAGEBOX_ERROR;
    case 48: return SDL_MESSAGEBOX_WARNING;
    case 64: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
  }
}

}  // namespace hillmesh
