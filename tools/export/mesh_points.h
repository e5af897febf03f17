// The grid points of an export as the mesh formats hold them: the vertex at a grid point, in
// the viewer's frame or turned and scaled into a right-handed one, the rows of points in order,
// and the triangles over them by index. Writes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "export_formats.h"
#include "mesh/grid_order.h"
#include "model/grid_sampler.h"
#include "records/patch_vertex.h"

namespace hillmesh {

inline PatchVertex MakeGridVertex(std::int32_t a, std::int32_t b, std::int32_t s,
                                  const GridPoint& point) {
  return GridVertex(GridCoordinate(a, s), GridCoordinate(b, s), point);
}

// A vertex of the viewer's left-handed frame in the right-handed frame of PLY and OBJ: z
// mirrored, so the viewer's corner order becomes counter-clockwise seen from above; the
// surface's own upward normal, which is the viewer's lighting normal with x mirrored (that one
// is mirrored in x and z); texture v counted from the picture's bottom row, so the picture lies
// on the surface as in the viewer. Then the surface's proportions: positions times the scale,
// normals divided by it and made unit again, as a scaled surface's normals are. With z up the
// frame turns a quarter about x, (x, y, z) to (x, -z, y): still right-handed, the faces
// counter-clockwise seen from +z. 0 - x rather than -x: no negative zeros in the files.
// In the viewer's frame the vertex is the viewer's own.
PatchVertex MeshVertex(const PatchVertex& v, const ExportSurface& surface);

// Grid point (a, b) is vertex a * (s + 1) + b; the faces keep the viewer's corner order, which
// MeshVertex's mirrored z turns counter-clockwise seen from above (in the viewer's frame they
// keep the viewer's order: counter-clockwise seen from above in its left-handed frame).
template <class EmitFace>
void ForEachTriangle(std::int32_t lod, EmitFace&& emit) {
  const std::uint32_t side = static_cast<std::uint32_t>(lod) + 2;
  const auto index = [side](std::uint32_t i, std::uint32_t j, const CellCorner& c) {
    return (i + static_cast<std::uint32_t>(c.di)) * side + j + static_cast<std::uint32_t>(c.dj);
  };
  for (std::uint32_t i = 0; i + 1 < side; ++i) {
    for (std::uint32_t j = 0; j + 1 < side; ++j) {
      emit(index(i, j, CellCorners[0]), index(i, j, CellCorners[1]), index(i, j, CellCorners[2]));
      emit(index(i, j, CellCorners[3]), index(i, j, CellCorners[4]), index(i, j, CellCorners[5]));
    }
  }
}

// Calls emit(a, points) for the rows a = 0..s of grid points, in order.
template <class EmitRow>
void ForEachGridRow(const ExportSurface& surface, EmitRow&& emit) {
  std::vector<GridPoint> row(static_cast<std::size_t>(surface.LOD) + 2);
  for (std::int32_t a = 0; a <= surface.LOD + 1; ++a) {
    SampleGridRow(surface.Tables, a, row.data());
    emit(a, row);
  }
}

}  // namespace hillmesh
