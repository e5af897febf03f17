// The tessellation on the grid sampler, and the literal one it is held against.
#include "mesh/tessellate.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "model/grid_sampler.h"
#include "model/normals.h"
#include "model/surface.h"
#include "records/patch_vertex.h"
#include "mesh/grid_order.h"

namespace hillmesh {

namespace {

// Appends one triangle as the geometry update does; false when the list could not grow, or
// when the count (which the row hook may touch) has no 32-bit LastIndex left.
bool AppendTriangle(VertexList& list, std::int32_t& triangleCount, const PatchVertex& a,
                    const PatchVertex& b, const PatchVertex& c) {
  if (triangleCount > (INT32_MAX - 2) / 3 || !AddTriangle(list, 3 * triangleCount - 1, a, b, c)) {
    return false;
  }
  ++triangleCount;
  return true;
}

// False when `lod` would take the list past what a 32-bit LastIndex can address; such a list
// would overflow the triangle count long before memory ran out.
bool Addressable(std::int32_t lod, std::int32_t triangleCount) {
  if (lod > 65535) {  // far past the limit, and keeps the products below within 64 bits
    return false;
  }
  const std::int64_t s = static_cast<std::int64_t>(lod) + 1;
  const std::int64_t triangles = static_cast<std::int64_t>(triangleCount) + 2 * s * s;
  return 3 * triangles - 1 <= INT32_MAX;
}

// False when the room could not be had. Not fatal: each append then grows the list itself and
// reports its own failure.
bool ReserveFor(VertexList& list, std::int32_t lod) {
  const auto s = static_cast<std::size_t>(lod) + 1;
  const std::size_t needed = list.size() + 6 * s * s;
  if (needed <= list.capacity()) return true;
  try {
    // Twice the old room at least, as the vector itself grows: a walk up the levels then moves
    // the list to new pages a few times rather than at every step. Room never written is not
    // resident.
    list.reserve(std::max(needed, 2 * list.capacity()));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace

bool TessellatePatch(const Patch& patch, std::int32_t lod, VertexList& list,
                     std::int32_t& triangleCount, const AfterRowHook& afterRow,
                     SampledGrids* grids) {
  if (lod < 0) {
    return true;
  }
  if (!Addressable(lod, triangleCount)) {
    return false;
  }
  // Either the kept grid of the level or a sampler of its own; the same points either way.
  const SampledGrid* grid = grids != nullptr ? &SampledGridOf(*grids, patch, lod) : nullptr;
  std::optional<GridSampler> sampler;
  if (grid == nullptr) sampler.emplace(patch, lod);
  const std::int32_t s = lod + 1;
  const auto m = static_cast<std::size_t>(s) + 1;
  std::vector<float> coordinate(m);
  for (std::size_t a = 0; a < m; ++a) {
    coordinate[a] = GridCoordinate(static_cast<std::int32_t>(a), s);
  }
  // Row i of cells needs grid rows i and i + 1; each grid row is sampled and turned into
  // vertices once, and every corner is a copy of one of them.
  std::vector<GridPoint> points(grid == nullptr ? m : 0);
  std::vector<PatchVertex> lower(m);
  std::vector<PatchVertex> upper(m);
  const auto sampleRow = [&](std::int32_t a, std::vector<PatchVertex>& vertices) {
    const GridPoint* row = points.data();
    if (grid != nullptr) {
      row = grid->Points.data() + static_cast<std::size_t>(a) * m;
    } else {
      sampler->SampleRow(a, points.data());
    }
    const float x = coordinate[static_cast<std::size_t>(a)];
    for (std::size_t b = 0; b < m; ++b) {
      vertices[b] = GridVertex(x, coordinate[b], row[b]);
    }
  };
  sampleRow(0, upper);
  ReserveFor(list, lod);

  // The count lives in a local between the points where the caller can see it (a failed
  // append, the row hook, the end), so that it need not go through memory on every append.
  std::int32_t count = triangleCount;
  for (std::int32_t i = 0; i <= lod; ++i) {
    std::swap(lower, upper);
    sampleRow(i + 1, upper);
    const PatchVertex* const rows[2] = {lower.data(), upper.data()};
    for (std::size_t j = 0; j <= static_cast<std::size_t>(lod); ++j) {
      const auto corner = [&](int k) -> const PatchVertex& {
        return rows[CellCorners[k].di][j + static_cast<std::size_t>(CellCorners[k].dj)];
      };
      if (!AppendTriangle(list, count, corner(0), corner(1), corner(2)) ||
          !AppendTriangle(list, count, corner(3), corner(4), corner(5))) {
        triangleCount = count;
        return false;
      }
    }
    triangleCount = count;
    if (afterRow) {
      afterRow(i);
      count = triangleCount;
    }
  }
  return true;
}

bool TessellatePatchLiteral(const Patch& patch, std::int32_t lod, VertexList& list,
                            std::int32_t& triangleCount) {
  if (lod >= 0 && !Addressable(lod, triangleCount)) {
    return false;
  }
  const std::int32_t s = lod + 1;
  PatchVertex corners[3];
  for (std::int32_t i = 0; i <= lod; ++i) {
    for (std::int32_t j = 0; j <= lod; ++j) {
      for (std::size_t t = 0; t < 2; ++t) {
        const CellCorner* c = &CellCorners[3 * t];
        for (int k = 0; k < 3; ++k) {
          const float x = GridCoordinate(i + c[k].di, s);
          const float z = GridCoordinate(j + c[k].dj, s);
          corners[k].TU = x;
          corners[k].TV = z;
        }
        for (PatchVertex& corner : corners) {
          corner.X = corner.TU;
          corner.Z = corner.TV;
        }
        for (int k = 0; k < 3; ++k) {
          const double u = static_cast<double>(i + c[k].di) / static_cast<double>(s);
          const double v = static_cast<double>(j + c[k].dj) / static_cast<double>(s);
          corners[k].Y = static_cast<float>(PatchHeight(u, v, patch));
        }
        for (PatchVertex& corner : corners) {
          corner.Normal = ComputeNormal(corner.X, corner.Z, patch);
        }
        if (!AppendTriangle(list, triangleCount, corners[0], corners[1], corners[2])) {
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace hillmesh
