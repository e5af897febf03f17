// The edge index of a triangle list, without any display: hand-worked small lists, a grid whose
// edge count is known by counting, and random lists against a brute-force set of byte pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backends/gl/gl_edge_index.h"

namespace hillmesh {

namespace {
struct V {
  float X, Y, Z, NX, NY, NZ, U, W;
};
static_assert(sizeof(V) == EdgeVertexBytes);

std::vector<std::uint32_t> Edges(const std::vector<V>& list, std::uint64_t first,
                                 std::uint64_t count) {
  std::vector<std::uint32_t> lines{99, 99};  // cleared by the call
  BuildEdgeIndex(reinterpret_cast<const std::uint8_t*>(list.data()), first, count, lines);
  return lines;
}

constexpr V A{0, 0, 0, 0, 1, 0, 0, 0};
constexpr V B{1, 0, 0, 0, 1, 0, 1, 0};
constexpr V C{0, 0, 1, 0, 1, 0, 0, 1};
constexpr V D{1, 0, 1, 0, 1, 0, 1, 1};
// B's position with another normal: a different vertex.
constexpr V BOtherNormal{1, 0, 0, 0, 0, 1, 1, 0};

struct SmallCase {
  const char* Name;
  std::vector<V> List;
  std::uint64_t First, Count;
  std::vector<std::uint32_t> Expected;
};
}  // namespace

TEST(EdgeIndex, SmallListsAsWorkedByHand) {
  const SmallCase cases[] = {
      // A quad: the diagonal B-C is walked B to C, then C to B; it is kept once, as first seen.
      {"quad", {A, B, C, B, D, C}, 0, 2, {0, 1, 1, 2, 2, 0, 1, 4, 4, 2}},
      // The same positions, but the second triangle's B has another normal: nothing shared but C.
      {"other normal", {A, B, C, BOtherNormal, D, C}, 0, 2, {0, 1, 1, 2, 2, 0, 3, 4, 4, 2, 2, 3}},
      // Only the triangles asked for, with the buffer's own vertex numbers.
      {"subset", {A, B, C, B, D, C, A, C, D}, 3, 1, {3, 4, 4, 5, 5, 3}},
      {"subset of two", {A, B, C, B, D, C, A, C, D}, 3, 2, {3, 4, 4, 5, 5, 3, 6, 5, 4, 6}},
      // A start that is no multiple of three: triangles (B, C, B) and (D, C, A).
      // The A at 6 is its own vertex: the A at 0 lies outside the triangles drawn.
      {"odd start", {A, B, C, B, D, C, A, C, D}, 1, 2, {1, 2, 4, 2, 2, 6, 6, 4}},
      // Two ends with the same bytes: that edge is no line; the other two are one edge.
      {"degenerate", {A, A, B}, 0, 1, {0, 2}},
      // The same triangle twice, once turned: its three edges once.
      {"repeated", {A, B, C, C, A, B}, 0, 2, {0, 1, 1, 2, 2, 0}},
      {"none", {A, B, C}, 0, 0, {}},
  };
  for (const SmallCase& c : cases) {
    EXPECT_EQ(Edges(c.List, c.First, c.Count), c.Expected) << c.Name;
  }
}

// The triangle index over distinct vertices: each corner by the first corner, among those
// drawn, with its bytes.
TEST(EdgeIndex, SharedTrianglesNameEachCornerByItsFirstTwin) {
  const SmallCase cases[] = {
      {"quad", {A, B, C, B, D, C}, 0, 2, {0, 1, 2, 1, 4, 2}},
      {"other normal", {A, B, C, BOtherNormal, D, C}, 0, 2, {0, 1, 2, 3, 4, 2}},
      // The buffer's own numbers from the first vertex drawn; the A at 0 is not drawn.
      {"odd start", {A, B, C, B, D, C, A, C, D}, 1, 2, {1, 2, 1, 4, 2, 6}},
      {"repeated", {A, B, C, C, A, B}, 0, 2, {0, 1, 2, 2, 0, 1}},
      {"none", {A, B, C}, 0, 0, {}},
  };
  for (const SmallCase& c : cases) {
    std::vector<std::uint32_t> same{99};
    BuildFirstSameVertices(reinterpret_cast<const std::uint8_t*>(c.List.data()), c.First, c.Count,
                           same);
    EXPECT_EQ(same, c.Expected) << c.Name;
  }
}

TEST(EdgeIndex, PositiveAndNegativeZeroAreDifferentBytes) {
  V minusZero = A;
  minusZero.X = -0.0f;
  EXPECT_EQ(Edges({A, B, C, minusZero, C, B}, 0, 2).size(), 2u * 5u);
}

TEST(EdgeIndex, AnNByNGridHasEachOfItsEdgesOnce) {
  // n x n cells cut along one diagonal: n (n + 1) edges along x, as many along z, n^2
  // diagonals. Both corner orders and a shuffled triangle order give the same count.
  for (const int n : {1, 3, 101}) {
    const auto at = [n](int i, int j) {
      const float x = static_cast<float>(i) / static_cast<float>(n);
      const float z = static_cast<float>(j) / static_cast<float>(n);
      return V{x, x * z, z, 0, 1, 0, x, z};
    };
    std::vector<std::array<V, 3>> triangles;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        triangles.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
        triangles.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
      }
    }
    std::mt19937 random(7);
    for (const bool shuffled : {false, true}) {
      if (shuffled) std::shuffle(triangles.begin(), triangles.end(), random);
      std::vector<V> list;
      for (const auto& t : triangles) list.insert(list.end(), t.begin(), t.end());
      const auto lines = Edges(list, 0, triangles.size());
      EXPECT_EQ(lines.size(), 2u * static_cast<std::size_t>(3 * n * n + 2 * n))
          << n << (shuffled ? " shuffled" : "");
    }
  }
}

TEST(EdgeIndex, RandomListsGiveTheSetOfDistinctBytePairs) {
  // Vertices drawn from a small pool so that many repeat; the oracle is a set of unordered
  // pairs of 32-byte strings.
  std::mt19937 random(12345);
  for (int round = 0; round < 20; ++round) {
    std::vector<V> pool;
    const int poolSize = 3 + round * 5;
    for (int k = 0; k < poolSize; ++k) {
      pool.push_back(V{static_cast<float>(k % 7), static_cast<float>(k / 7), 0, 0, 1, 0,
                       static_cast<float>(k % 3), 0});
    }
    std::uniform_int_distribution<int> pick(0, poolSize - 1);
    std::vector<V> list;
    const int triangles = 1 + round * 37;
    for (int k = 0; k < triangles * 3; ++k)
      list.push_back(pool[static_cast<std::size_t>(pick(random))]);
    const std::uint64_t first = static_cast<std::uint64_t>(round % 4);  // any vertex
    const std::uint64_t count = static_cast<std::uint64_t>(triangles) - (first + 2) / 3;

    const auto bytes = [&](std::uint64_t number) {
      return std::string(reinterpret_cast<const char*>(&list[number]), sizeof(V));
    };
    std::set<std::pair<std::string, std::string>> expected;
    for (std::uint64_t t = 0; t < count; ++t) {
      for (int e = 0; e < 3; ++e) {
        std::string a = bytes(first + 3 * t + e);
        std::string b = bytes(first + 3 * t + (e + 1) % 3);
        if (a == b) continue;
        if (b < a) std::swap(a, b);
        expected.emplace(a, b);
      }
    }
    const auto lines = Edges(list, first, count);
    std::set<std::pair<std::string, std::string>> got;
    for (std::size_t k = 0; k + 1 < lines.size(); k += 2) {
      EXPECT_GE(lines[k], first);
      EXPECT_GE(lines[k + 1], first);
      std::string a = bytes(lines[k]);
      std::string b = bytes(lines[k + 1]);
      if (b < a) std::swap(a, b);
      EXPECT_TRUE(got.emplace(a, b).second) << "an edge twice in round " << round;
    }
    EXPECT_EQ(got, expected) << "round " << round;
  }
}

}  // namespace hillmesh
