// The height map: the surface's height at every grid point of the level as one 16-bit grey
// pixel, the picture the surface makes seen from above in the right-handed y-up frame (x to
// the right, -z up the picture): row r holds the points at z = -(s - r) / s, column c those at
// x = c / s. The lowest height is 0, the highest 65535; text chunks give the two heights and
// the size, in the proportions of the mesh formats. Opens no files.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "export_formats.h"
#include "mesh_points.h"
#include "png_image.h"

namespace hillmesh {

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

void WriteHeightMap(const ExportSurface& surface, std::FILE* out) {
  const std::int32_t s = surface.LOD + 1;
  const std::size_t side = static_cast<std::size_t>(s) + 1;
  std::vector<float> heights(side * side);  // [a * side + b]
  ForEachGridRow(surface, [&](std::int32_t a, const std::vector<GridPoint>& row) {
    for (std::size_t b = 0; b < side; ++b) {
      heights[static_cast<std::size_t>(a) * side + b] = row[b].Y;
    }
  });
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  const double lowest = static_cast<double>(*low);
  const double range = static_cast<double>(*high) - lowest;
  PngPicture picture;
  picture.Width = static_cast<std::uint32_t>(side);
  picture.Height = static_cast<std::uint32_t>(side);
  picture.Grey16 = true;
  picture.Grey.resize(side * side);
  for (std::size_t r = 0; r < side; ++r) {
    for (std::size_t c = 0; c < side; ++c) {
      const double h = static_cast<double>(heights[c * side + (side - 1 - r)]);
      const double grey = range > 0.0 ? std::round((h - lowest) / range * 65535.0) : 0.0;
      picture.Grey[r * side + c] = static_cast<std::uint16_t>(grey);
    }
  }
  const std::array<double, 3>& k = surface.Scale;
  picture.Texts = {
      {"Software", "hillmesh-export"},
      {"Description", "height map of the hillmesh degree " + std::to_string(surface.Degree) +
                          " surface at level of detail " + std::to_string(surface.LOD) +
                          ": grey 0 is the lowest height, 65535 the highest"},
      {"Lowest height", Number(lowest * k[1])},
      {"Highest height", Number(static_cast<double>(*high) * k[1])},
      {"Size", Number(k[0]) + " x " + Number(k[2])},
  };
  std::vector<unsigned char> bytes;
  std::string error;
  if (!EncodePng(picture, bytes, error)) throw std::runtime_error("height map: " + error);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
}

}  // namespace hillmesh
