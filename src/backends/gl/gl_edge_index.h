// The distinct edges of a triangle list, for drawing a wireframe with each edge once: two
// edges are the same when their ends are the same vertex bytes, in either order. Pure C++; it
// knows nothing of GL, of the buffer it reads or of how the triangles were made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hillmesh {

inline constexpr std::size_t EdgeVertexBytes = 32;  // the one vertex format's stride

// Appends to `lines` (cleared first) two vertex numbers per distinct edge of the triangleCount
// triangles that start at vertex firstVertex of `vertices` (32 bytes a vertex, three a
// triangle). Each edge keeps the direction and the vertex numbers of its first appearance,
// and edges come in the order they first appear. An edge whose two ends are the same bytes
// covers no pixel and is left out. Throws std::bad_alloc when its tables cannot be had.
// Sets `same` to one number per vertex of the triangleCount triangles from firstVertex on: the
// number of the first vertex among them with the same bytes. As a triangle index it draws the
// same triangles from distinct vertices only. Throws std::bad_alloc like BuildEdgeIndex.
void BuildFirstSameVertices(const std::uint8_t* vertices, std::uint64_t firstVertex,
                            std::uint64_t triangleCount, std::vector<std::uint32_t>& same);

void BuildEdgeIndex(const std::uint8_t* vertices, std::uint64_t firstVertex,
                    std::uint64_t triangleCount, std::vector<std::uint32_t>& lines);

}  // namespace hillmesh
