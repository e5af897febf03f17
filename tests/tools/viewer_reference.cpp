// The viewer's grid from a fresh generator and TessellatePatch's list, computed here and
// not taken from the tools, so the tests compare against an independent path.
#include "viewer_reference.h"

#include <cstring>

#include "model/degrees.h"
#include "model/viewer_grid.h"
#include "mesh/tessellate.h"

namespace hillmesh {

std::vector<float> ViewerHeights(int degree) {
  std::vector<float> heights;
  if (!IsSupportedDegree(degree)) return heights;
  const Patch patch = ViewerControlGrid(degree);
  for (int i = 0; i <= degree; ++i) {
    for (int j = 0; j <= degree; ++j) heights.push_back(patch.Height(i, j));
  }
  return heights;
}

VertexList ViewerTriangles(int degree, std::int32_t lod, const std::vector<float>& heights) {
  VertexList list;
  if (!IsSupportedDegree(degree)) return list;
  Patch patch(degree);
  for (int i = 0; i <= degree; ++i) {
    for (int j = 0; j <= degree; ++j) {
      patch.Height(i, j) = heights[static_cast<std::size_t>(i * (degree + 1) + j)];
    }
  }
  std::int32_t count = 0;
  TessellatePatch(patch, lod, list, count);
  return list;
}

std::string ListBytes(const VertexList& list) {
  std::string bytes(list.size() * sizeof(PatchVertex), '\0');
  if (!list.empty()) std::memcpy(bytes.data(), list.data(), bytes.size());
  return bytes;
}

}  // namespace hillmesh
