// Builds the triangle list of the patch at one level of detail: (lod + 1)^2 cells, two
// triangles each, in the order the vertex buffer is drawn. No device, timing or caption here;
// the geometry update wraps this.
#pragma once

#include <cstdint>
#include <functional>

#include "model/patch.h"
#include "model/sampled_grids.h"
#include "mesh/vertex_list.h"

namespace hillmesh {

// What runs after each row of cells: the row's index, 0..lod.
using AfterRowHook = std::function<void(std::int32_t row)>;

// Appends the 2 (lod + 1)^2 triangles of the patch at `lod` to `list`: rows i in order, cells j
// within a row; first triangle (i,j),(i+1,j),(i,j+1), second (i+1,j),(i+1,j+1),(i,j+1).
// Each goes through AddTriangle(list, 3 * triangleCount - 1, ...), then ++triangleCount; after
// the cells of row i, afterRow(i) runs when given. Returns false at the first failed
// AddTriangle, leaving triangleCount at the number appended; false at once, with nothing
// appended, when the list would outgrow 32-bit indices. A negative lod appends nothing. Throws
// std::bad_alloc when the sampler's tables cannot be had. With `grids`, the level's heights and
// normals come from there (sampled into it first when it lacks them): the same bytes, and a
// level built again costs no sampling; the row hook must not use `grids` meanwhile.
bool TessellatePatch(const Patch& patch, std::int32_t lod, VertexList& list,
                     std::int32_t& triangleCount, const AfterRowHook& afterRow = {},
                     SampledGrids* grids = nullptr);

// The same list with every corner evaluated on its own by PatchHeight and ComputeNormal, step
// by step: the literal form that TessellatePatch must match byte for byte. Slow at high
// degrees; for tests, benchmarks and the cost tool.
bool TessellatePatchLiteral(const Patch& patch, std::int32_t lod, VertexList& list,
                            std::int32_t& triangleCount);

}  // namespace hillmesh
