// Edge derivation in two passes over open-addressing hash tables: each vertex to the number of
// the first vertex with the same 32 bytes, then each triangle's three edges, kept once.
// It allocates only its two tables and the output.
#include "backends/gl/gl_edge_index.h"

#include <bit>
#include <cstring>

namespace hillmesh {

namespace {
std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

std::uint64_t HashVertex(const std::uint8_t* v) {
  std::uint64_t h = Load64(v) * 0x9E3779B97F4A7C15ULL;
  h = (h ^ Load64(v + 8)) * 0xC2B2AE3D27D4EB4FULL;
  h = (h ^ Load64(v + 16)) * 0x165667B19E3779F9ULL;
  h = (h ^ Load64(v + 24)) * 0x9E3779B97F4A7C15ULL;
  return Mix(h);
}

// A power of two at least twice `n`, so that probes stay short.
std::size_t TableSize(std::uint64_t n) {
  return std::bit_ceil(static_cast<std::size_t>(n) * 2 + 2);
}
}  // namespace

void BuildFirstSameVertices(const std::uint8_t* vertices, std::uint64_t firstVertex,
                            std::uint64_t triangleCount, std::vector<std::uint32_t>& same) {
  const std::uint64_t first = firstVertex;
  const std::uint64_t count = triangleCount * 3;
  same.resize(static_cast<std::size_t>(count));
  // A slot holds the first vertex's number + 1 (0 is empty) in its low half and the hash's top
  // bits in its high half.
  {
    const std::size_t size = TableSize(count);
    const std::size_t mask = size - 1;
    std::vector<std::uint64_t> table(size, 0);
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t number = first + i;
      const std::uint8_t* v = vertices + number * EdgeVertexBytes;
      const std::uint64_t h = HashVertex(v);
      const std::uint64_t tag = h & 0xFFFFFFFF00000000ULL;
      for (std::size_t slot = static_cast<std::size_t>(h) & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = table[slot];
        if (entry == 0) {
          table[slot] = tag | (number + 1);
          same[i] = static_cast<std::uint32_t>(number);
          break;
        }
        const std::uint64_t other = (entry & 0xFFFFFFFFULL) - 1;
        if ((entry & 0xFFFFFFFF00000000ULL) == tag &&
            std::memcmp(vertices + other * EdgeVertexBytes, v, EdgeVertexBytes) == 0) {
          same[i] = static_cast<std::uint32_t>(other);
          break;
        }
      }
    }
  }
}

void BuildEdgeIndex(const std::uint8_t* vertices, std::uint64_t firstVertex,
                    std::uint64_t triangleCount, std::vector<std::uint32_t>& lines) {
  lines.clear();
  if (triangleCount == 0) return;
  const std::uint64_t count = triangleCount * 3;
  // Pass 1: every vertex by the first vertex that holds the same bytes.
  std::vector<std::uint32_t> same;
  BuildFirstSameVertices(vertices, firstVertex, triangleCount, same);

  // Pass 2: the three edges of each triangle by their ends' first numbers, smaller one first
  // as the key; the first appearance is kept with its own direction.
  const std::size_t size = TableSize(count);
  const std::size_t mask = size - 1;
  std::vector<std::uint64_t> table(size, ~std::uint64_t{0});
  lines.reserve(static_cast<std::size_t>(count));  // no more than one line per corner
  for (std::uint64_t t = 0; t < count; t += 3) {
    const std::uint32_t corner[3] = {same[t], same[t + 1], same[t + 2]};
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t a = corner[e];
      const std::uint32_t b = corner[(e + 1) % 3];
      if (a == b) continue;
      const std::uint64_t key = a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
      for (std::size_t slot = static_cast<std::size_t>(Mix(key)) & mask;;
           slot = (slot + 1) & mask) {
        const std::uint64_t entry = table[slot];
        if (entry == key) break;
        if (entry == ~std::uint64_t{0}) {
          table[slot] = key;
          lines.push_back(a);
          lines.push_back(b);
          break;
        }
      }
    }
  }
}

}  // namespace hillmesh
