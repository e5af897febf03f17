// Counts of the surface's pixels in a viewer's picture: below the overlay's 80 rows, where only
// the surface is drawn (below `firstRow` for a frame stretched to another height). The texture
// is green; the untextured surface is grey shades.
#pragma once

#include <cstdint>

#include "support/rgb_image.h"

namespace hillmesh {

inline constexpr int OverlayRows = 80;

template <class Predicate>
int CountBelowOverlay(const RgbImage& image, Predicate&& predicate, int firstRow = OverlayRows) {
  int count = 0;
  for (int y = firstRow; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) count += predicate(image.At(x, y)) ? 1 : 0;
  return count;
}

// Not background.
inline int LitPixels(const RgbImage& image, int firstRow = OverlayRows) {
  const auto lit = [](std::uint32_t p) { return !NearColour(p, 0, 24); };
  return CountBelowOverlay(image, lit, firstRow);
}

inline int WhitePixels(const RgbImage& image, int firstRow = OverlayRows) {
  const auto white = [](std::uint32_t p) { return NearColour(p, 0xFFFFFF, 40); };
  return CountBelowOverlay(image, white, firstRow);
}

inline int GreenishPixels(const RgbImage& image, int firstRow = OverlayRows) {
  return CountBelowOverlay(
      image,
      [](std::uint32_t p) {
        const auto r = static_cast<int>((p >> 16) & 0xFF);
        const auto g = static_cast<int>((p >> 8) & 0xFF);
        const auto b = static_cast<int>(p & 0xFF);
        return g > r + 5 && g > b + 5;
      },
      firstRow);
}

}  // namespace hillmesh
