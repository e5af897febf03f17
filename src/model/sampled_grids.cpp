// The kept grids of sampled_grids.h.
#include "model/sampled_grids.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace hillmesh {

namespace {

// Bitwise, so that a NaN height still matches itself and -0 is not +0.
bool SameHeights(const SampledGrids& grids, const Patch& patch) {
  // The size test comes before memcmp, which reads HeightCount() floats from both sides. A default
  // SampledGrids has degree 0, which no Patch can have, so it never matches.
  return grids.Degree == patch.Degree && grids.Heights.size() == patch.HeightCount() &&
         std::memcmp(grids.Heights.data(), patch.Heights.data(),
                     patch.HeightCount() * sizeof(float)) == 0;
}

std::size_t BytesOf(const SampledGrid& grid) { return grid.Points.size() * sizeof(GridPoint); }

}  // namespace

const SampledGrid& SampledGridOf(SampledGrids& grids, const Patch& patch, std::int32_t lod) {
  if (!SameHeights(grids, patch)) {
    std::vector<float> heights(
        patch.Heights.begin(),
        patch.Heights.begin() + static_cast<std::ptrdiff_t>(patch.HeightCount()));
    // Replacing the whole record also empties Levels and zeroes Bytes, so the running total stays
    // equal to the grids held.
    grids = SampledGrids{patch.Degree, std::move(heights), {}, 0};
  }
  const auto kept = std::find_if(grids.Levels.begin(), grids.Levels.end(),
                                 [lod](const SampledGrid& g) { return g.Lod == lod; });
  if (kept != grids.Levels.end()) {
    // Moves the hit to the back and keeps the others in order: levels 5, 6, 7 with a hit on 5
    // become 6, 7, 5.
    std::rotate(kept, kept + 1, grids.Levels.end());
    return grids.Levels.back();
  }
  const GridSampler sampler(patch, lod);
  const auto m = static_cast<std::size_t>(sampler.Cells()) + 1;
  SampledGrid grid{lod, std::vector<GridPoint>(m * m)};
  for (std::size_t a = 0; a < m; ++a) {
    sampler.SampleRow(static_cast<std::int32_t>(a), grid.Points.data() + a * m);
  }
  grids.Levels.reserve(grids.Levels.size() + 1);  // the only step left that can throw
  // Measured before the move below empties grid.Points.
  const std::size_t bytes = BytesOf(grid);
  // At 16 bytes a point, level 255 needs 257 * 257 * 16 = 1056784 bytes, over the budget alone;
  // the empty test ends the loop and that grid is kept by itself.
  while (!grids.Levels.empty() && grids.Bytes + bytes > SampledGridsBudgetBytes) {
    grids.Bytes -= BytesOf(grids.Levels.front());
    grids.Levels.erase(grids.Levels.begin());
  }
  grids.Bytes += bytes;
  grids.Levels.push_back(std::move(grid));
  return grids.Levels.back();
}

}  // namespace hillmesh
