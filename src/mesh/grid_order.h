// Where the mesh's vertices stand and in which order its triangles take them: the grid
// coordinate of a grid line, the vertex made at a grid point, and the six corners of a cell.
// Every writer of the triangle list (the tessellation, the export tool) takes them from here.
#pragma once

#include <cstdint>

#include "model/grid_sampler.h"
#include "records/patch_vertex.h"

namespace hillmesh {

// a / s for grid line a of a level with s cells per side: the quotient of the two integers,
// formed afresh for every use (never accumulated) and rounded once to a float.
inline float GridCoordinate(std::int32_t a, std::int32_t s) {
  return static_cast<float>(static_cast<double>(a) / static_cast<double>(s));
}

// The vertex at grid coordinates (x, z): the sampled height and normal, and the texture
// coordinates equal to the position's.
inline PatchVertex GridVertex(float x, float z, const GridPoint& point) {
  return PatchVertex{x, point.Y, z, point.Normal, x, z};
}

// The grid corners of cell (i, j) as offsets (di, dj): the first triangle (i, j), (i + 1, j),
// (i, j + 1), then the second (i + 1, j), (i + 1, j + 1), (i, j + 1). Cells go row by row
// (i outer), j within a row.
struct CellCorner {
  int di;
  int dj;
};
inline constexpr CellCorner CellCorners[6] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace hillmesh
