// An RGB picture read back from a window or the screen, and colour comparison with a
// tolerance for pixel probes. Holds pixels only; no file format.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace hillmesh {

// Pixels are 0x00RRGGBB, row by row from the top.
struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;

  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// Each of red, green and blue within `tolerance` of the other colour's.
inline bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

}  // namespace hillmesh
