// What the viewers build, computed in-process for the tests to hold the tools' files against:
// the viewer's control grid and the triangle list of TessellatePatch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/vertex_list.h"

namespace hillmesh {

// The grid the viewer of `degree` builds, first index outer as in a heights file.
std::vector<float> ViewerHeights(int degree);

// TessellatePatch's list at `lod` over `heights` (first index outer, as in a heights file).
VertexList ViewerTriangles(int degree, std::int32_t lod, const std::vector<float>& heights);

std::string ListBytes(const VertexList& list);

}  // namespace hillmesh
