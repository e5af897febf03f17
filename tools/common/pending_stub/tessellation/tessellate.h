// TEMPORARY stand-in until the real tessellation lands; deleted before the tools are finished.
#pragma once
#include <cstdint>
#include "patch/normals.h"
#include "patch/surface.h"
#include "tessellation/vertex_list.h"
// Cuts the unit square into lod + 1 cells per side and adds two triangles per cell to a vertex
// list. StubCorner evaluates height and normal afresh for each corner, even where cells share it.
// TessellatePatch hands its work to TessellatePatchLiteral, so both take the same path.
template <int Degree>
PatchVertex StubCorner(const Patch<Degree>& p, std::int32_t a, std::int32_t b, std::int32_t s) {
  const double u = static_cast<double>(a) / s, v = static_cast<double>(b) / s;
  PatchVertex c{};
  c.TU = static_cast<float>(u); c.TV = static_cast<float>(v); c.X = c.TU; c.Z = c.TV;
  c.Y = static_cast<float>(PatchHeight(u, v, p));
  c.Normal = ComputeNormal(c.X, c.Z, p);
  return c;
}
template <int Degree>
bool TessellatePatchLiteral(const Patch<Degree>& patch, std::int32_t lod, VertexList& list,
                            std::int32_t& triangleCount) {
  const std::int32_t s = lod + 1;
  triangleCount = 0;
  for (std::int32_t i = 0; i <= lod; ++i)
    for (std::int32_t j = 0; j <= lod; ++j) {
      // The index runs -1, 2, 5 and so on, three per triangle, so the count must rise between the
      // two calls. Both triangles share the diagonal from (i + 1, j) to (i, j + 1).
      AddTriangle(list, 3 * triangleCount - 1, StubCorner(patch, i, j, s), StubCorner(patch, i + 1, j, s), StubCorner(patch, i, j + 1, s));
      ++triangleCount;
      AddTriangle(list, 3 * triangleCount - 1, StubCorner(patch, i + 1, j, s), StubCorner(patch, i + 1, j + 1, s), StubCorner(patch, i, j + 1, s));
      ++triangleCount;
    }
  return true;
}
template <int Degree, class AfterRow>
bool TessellatePatch(const Patch<Degree>& patch, std::int32_t lod, VertexList& list,
                     std::int32_t& triangleCount, AfterRow&&) {
  return TessellatePatchLiteral(patch, lod, list, triangleCount);
}
