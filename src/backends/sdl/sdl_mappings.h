// The pure conversions of the SDL2 backend, kept apart so that tests can check them without a
// display: key and modifier codes, numbers read from settings, twips and points to pixels,
// message-box text and icon.
// Nothing here calls SDL; it only reads SDL's key and modifier constants.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace hillmesh {

// The Windows virtual-key code of a key: letters 65-90, digits 48-57, numpad plus 107 and
// minus 109, main-keyboard plus (the = key) 187 and minus 189; 0 for a key without one.
// Letters by what the layout puts on the key when that is a Latin letter, by the key's
// position when it is a character outside ASCII or none; the numpad keys by position.
std::int16_t VirtualKeyCode(SDL_Scancode scancode, SDL_Keycode keycode);
// Shift 1, Ctrl 2, Alt 4, either side.
std::int16_t ShiftState(std::uint16_t sdlModifiers);

// The number at the start of a setting read from the environment (Xft.dpi), with "." as the
// decimal point whatever the locale: leading blanks and a sign allowed, the rest after the
// number ignored; 0 when the text does not start with a number or the number is out of range.
float SettingNumber(std::string_view text);

// Display resolution in dots per inch, or 96 when the display reports none.
float UsableDpi(float reportedDpi);
// The resolution a screen's size gives, whole dots per inch (screens report whole
// millimetres, so 1280 pixels over 339 mm read as 95.9); 0 when the size is unknown.
float ScreenDpi(int pixels, int millimetres);
// The resolution that desktop settings give (Xft.dpi) wins over the screen's; 96 without
// either.
float ChooseDpi(float desktopDpi, float screenDpi);
// The resolution a Wayland output's scale gives, 96 dpi at scale 1, whole dots per inch: the
// scale is the ratio of the output's pixels to its logical (desktop) size across; 0 when
// either is unknown.
float ScaleDpi(int nativePixels, int logicalPixels);
// A size in pixels at `dpi` in the logical units of a Wayland surface at the scale that `dpi`
// stands for (96 dpi per unit of scale), rounded to the nearest unit.
int LogicalSize(int pixels, float dpi);
// twips * dpi / 1440, rounded to the nearest pixel.
int TwipsToPixels(int twips, float dpi);
// points * dpi / 72, rounded to the nearest pixel.
int PointsToPixels(float points, float dpi);
// pixels of a 96-dpi display * dpi / 96, rounded to the nearest pixel.
int Pixels96ToPixels(int pixels, float dpi);

// Whether a title that has waited since tick `pendingSince` goes to the compositor at tick
// `now`: once a frame's time (TitleIntervalMs) has passed. Ticks wrap; only the difference
// counts.
inline constexpr std::int32_t TitleIntervalMs = 16;
bool TitleDue(std::int32_t pendingSince, std::int32_t now);

// A carriage return breaks the line: "\r\n" and a lone "\r" both become "\n".
std::string MessageBoxText(std::string_view text);
// A line for standard error: "hillmesh: <text>" and a newline, each line break of the text
// ("\r\n", "\r" or "\n") shown as " | " so that the whole message stays one line.
std::string StandardErrorLine(std::string_view text);
// The line a message box also leaves on standard error: "hillmesh: <title>: <text>", as above.
std::string MessageBoxLogLine(std::string_view title, std::string_view text);
// The SDL message-box flag for the style's icon: error for 16, information for 64, warning
// for 48, none otherwise.
std::uint32_t MessageBoxIconFlag(std::int32_t style);

}  // namespace hillmesh
