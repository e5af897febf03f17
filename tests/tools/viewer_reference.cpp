// The viewer's grid from a fresh generator and TessellatePatch's list, computed here and
// not taken from the tools, so the tests compare against an independent path.
#include "viewer_reference.h"

#include <cstring>

#include "degree_dispatch.h"
#include "model/viewer_grid.h"
#include "mesh/tessellate.h"

std::vector<float> ViewerHeights(int degree) {
  std::vector<float> heights;
  WithDegree(degree, [&](auto tag) {
    constexpr int N = decltype(tag)::value;
    const Patch<N> patch = ViewerControlGrid<N>();
    for (int i = 0; i <= N; ++i) {
      for (int j = 0; j <= N; ++j) heights.push_back(patch.Height(i, j));
    }
  });
  return heights;
}

VertexList ViewerTriangles(int degree, std::int32_t lod, const std::vector<float>& heights) {
  VertexList list;
  WithDegree(degree, [&](auto tag) {
    constexpr int N = decltype(tag)::value;
    Patch<N> patch;
    for (int i = 0; i <= N; ++i) {
      for (int j = 0; j <= N; ++j) patch.Height(i, j) = heights[static_cast<std::size_t>(i * (N + 1) + j)];
    }
    std::int32_t count = 0;
    TessellatePatch(patch, lod, list, count, [](std::int32_t) {});
  });
  return list;
}

std::string ListBytes(const VertexList& list) {
  std::string bytes(list.size() * sizeof(PatchVertex), '\0');
  if (!list.empty()) std::memcpy(bytes.data(), list.data(), bytes.size());
  return bytes;
}
