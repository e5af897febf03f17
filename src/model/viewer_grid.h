// The control grid that every viewer of a degree builds at start-up: a fresh, never-seeded
// generator drawn in the fill order. For the tools, tests and benchmarks that must see the
// viewers' own surface; the viewers themselves draw through their window system.
#pragma once

#include "model/patch.h"
#include "model/uniform_random.h"

namespace hillmesh {

inline Patch ViewerControlGrid(int degree) {
  Patch patch(degree);
  UniformRandom random;
  FillControlGrid(patch, [&] { return random.Next(); });
  return patch;
}

}  // namespace hillmesh
