#include "mesh/vertex_list.h"

#include <new>

namespace hillmesh {

bool AddTriangle(VertexList& list, std::int32_t LastIndex, const PatchVertex& A,
                 const PatchVertex& B, const PatchVertex& C) {
  if (LastIndex < -1) {
    return false;
  }
  // Widened before the + 1: LastIndex may be the largest 32-bit value.
  const auto first = static_cast<std::size_t>(LastIndex) + 1;
  try {
    // The vector grows its storage geometrically, so appending stays linear overall.
    list.resize(first + 3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  list[first] = A;
  list[first + 1] = B;
  list[first + 2] = C;
  return true;
}

}  // namespace hillmesh
