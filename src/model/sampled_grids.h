// The sampled grids of the levels lately built, kept while the control heights stay the same:
// a level built again takes its heights and normals from here instead of from the sampler.
// Bounded in bytes, the least recently used grid going first. Knows nothing of triangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/grid_sampler.h"
#include "model/patch.h"

namespace hillmesh {

// Every grid point of one level: (s + 1)^2 points, s = lod + 1, point (a, b) at a * (s + 1) + b,
// each exactly what GridSampler::SampleRow gives.
struct SampledGrid {
  std::int32_t Lod = 0;
  std::vector<GridPoint> Points;
};

// What the grids kept (about 166 kB at level 100) may take together: the six highest levels,
// the levels a key steps between, or every level below 55.
inline constexpr std::size_t SampledGridsBudgetBytes = std::size_t{1024} * 1024;

struct SampledGrids {
  int Degree = 0;
  std::vector<float> Heights;       // the control heights the grids were sampled from
  std::vector<SampledGrid> Levels;  // the most recently used last
  std::size_t Bytes = 0;            // of every grid's points
};

// The grid of `lod` (>= 0) over the patch's heights, sampled now unless it is kept; valid
// until the next call. Any grid of other heights or another degree is dropped first. Throws
// std::bad_alloc without memory (the grids kept stay as they were) and what GridSampler
// throws for a level it cannot index.
const SampledGrid& SampledGridOf(SampledGrids& grids, const Patch& patch, std::int32_t lod);

}  // namespace hillmesh
