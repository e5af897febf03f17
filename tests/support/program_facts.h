// What every program shows and answers to, written out once as the tests' oracles: its caption,
// the overlay's colour and first line's place, and the key codes of its commands. Typed here by
// hand rather than taken from the code under test, so that a wrong value in the code cannot
// make its own test right.
#pragma once

#include <cstdint>

namespace hillmesh::facts {

// The main window's caption from start to end (the progress captions aside).
inline constexpr const char* Caption = "Cubic Patches For Terrain Rendering";

// The overlay's text colour as the frame passes it to the font, ARGB: opaque amber.
inline constexpr std::uint32_t OverlayArgb = 0xFFFFCC00;
// The same colour as a screenshot reads it back, 0x00RRGGBB.
inline constexpr std::uint32_t OverlayRgb = 0xFFCC00;
// The overlay's first line ("<n>fps"): its rectangle's right and bottom, from the corner.
inline constexpr int FirstLineRight = 75;
inline constexpr int FirstLineBottom = 15;

// The key codes KeyUp receives for the six commands.
inline constexpr std::int16_t KeyP = 80;          // pause
inline constexpr std::int16_t KeyT = 84;          // texture
inline constexpr std::int16_t KeyS = 83;          // solid
inline constexpr std::int16_t KeyW = 87;          // wireframe
inline constexpr std::int16_t KeyPadPlus = 107;   // level up
inline constexpr std::int16_t KeyPadMinus = 109;  // level down

}  // namespace hillmesh::facts
