// The overlay in a viewer's picture, for the tests that watch a real program: its first line
// in amber shows that frames are drawn, and below its rows the picture is the surface alone,
// whose changes a test waits for (the overlay's figures change by themselves).
#pragma once

#include "support/program_facts.h"
#include "support/rgb_image.h"
#include "support/surface_pixels.h"

namespace hillmesh {

// Amber pixels in the first line's rectangle; `right` and `bottom` for a frame stretched to
// another size.
inline int FirstLineAmber(const RgbImage& image, int right = facts::FirstLineRight,
                          int bottom = facts::FirstLineBottom) {
  int count = 0;
  for (int y = 0; y < bottom && y < image.Height; ++y)
    for (int x = 0; x < right && x < image.Width; ++x)
      count += NearColour(image.At(x, y), facts::OverlayRgb, 60) ? 1 : 0;
  return count;
}

// The rows from the first to the last with amber in the first overlay line's rectangle (75 x 15
// at 96 dpi, 18 rows with the line's gap) in a picture drawn at `scale` times that resolution.
inline int FirstLineGlyphHeight(const RgbImage& image, double scale) {
  int top = -1, bottom = -1;
  for (int y = 0; y < 18 * scale && y < image.Height; ++y)
    for (int x = 0; x < 75 * scale && x < image.Width; ++x)
      if (NearColour(image.At(x, y), facts::OverlayRgb, 60)) {
        if (top < 0) top = y;
        bottom = y;
      }
  return top < 0 ? 0 : bottom - top + 1;
}

// Pixels below the overlay (from `firstRow`) whose colours differ by more than 8 in a channel;
// pictures of different sizes differ everywhere.
inline int DifferingBelowOverlay(const RgbImage& a, const RgbImage& b, int firstRow = OverlayRows) {
  if (a.Width != b.Width || a.Height != b.Height) return a.Width * a.Height + 1;
  int count = 0;
  for (int y = firstRow; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x) count += NearColour(a.At(x, y), b.At(x, y), 8) ? 0 : 1;
  return count;
}

}  // namespace hillmesh
