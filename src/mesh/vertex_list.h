// The growing triangle list: three vertices per triangle in drawing order, no index buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "records/patch_vertex.h"

namespace hillmesh {

using VertexList = std::vector<PatchVertex>;

// Resizes the list to LastIndex + 4 elements (new ones zeroed, the rest kept) and copies A, B and
// C to the last three. False when the memory cannot be had; the list is then unchanged.
bool AddTriangle(VertexList& list, std::int32_t LastIndex, const PatchVertex& A,
                 const PatchVertex& B, const PatchVertex& C);

}  // namespace hillmesh
