// Appending triangles to the growing vertex list.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "records/patch_vertex.h"
#include "mesh/vertex_list.h"

namespace hillmesh {

namespace {

// Checks that AddTriangle writes three vertices right after a given last index, by comparing the
// list with vertices rebuilt from known seeds. Corner gives the eight floats of a vertex different
// values, so a swapped or dropped field shows up. Same compares through Bits, on stored bytes
// instead of float values, so 0.0 and -0.0 count as different. The tests go through resizing,
// copying, the byte layout and the refusal of an index below -1.
PatchVertex Corner(float seed) {
  return PatchVertex{seed,        seed + 0.1f, seed + 0.2f, {seed + 0.3f, seed + 0.4f, seed + 0.5f},
                     seed + 0.6f, seed + 0.7f};
}

// PatchVertex must not be larger than these eight words, or the memcpy would write past the end of
// b.
std::array<std::uint32_t, 8> Bits(const PatchVertex& v) {
  std::array<std::uint32_t, 8> b;
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

bool Same(const PatchVertex& a, const PatchVertex& b) { return Bits(a) == Bits(b); }

const PatchVertex Zero{};

struct AppendCase {
  const char* what;
  std::size_t sizeBefore;
  std::int32_t lastIndex;
};

// The list always ends up LastIndex + 4 long with A, B, C last; what lay before is kept, and
// anything the resize had to add is zero.
TEST(AddTriangleTest, ResizesToLastIndexPlusFourAndCopiesTheCorners) {
  const AppendCase cases[] = {
      {"empty list", 0, -1},
      {"list of one triangle", 3, 2},
      {"list of 3n elements", 30, 29},
      {"index past the end: the gap is zeroed", 3, 8},
      {"list longer than the index: it shrinks", 12, 2},
  };
  const PatchVertex a = Corner(1.0f);
  const PatchVertex b = Corner(2.0f);
  const PatchVertex c = Corner(3.0f);
  for (const AppendCase& tc : cases) {
    VertexList list;
    for (std::size_t k = 0; k < tc.sizeBefore; ++k) {
      list.push_back(Corner(100.0f + static_cast<float>(k)));
    }
    ASSERT_TRUE(AddTriangle(list, tc.lastIndex, a, b, c)) << tc.what;
    // With size 3 and last index 8, first is 9: elements 0 to 2 stay, 3 to 8 are zero and the size
    // becomes 12. With size 12 and last index 2, first is 3 and only six elements remain.
    const std::int32_t firstIndex = tc.lastIndex + 1;
    const auto first = static_cast<std::size_t>(firstIndex);
    ASSERT_EQ(list.size(), first + 3) << tc.what;
    for (std::size_t k = 0; k < first; ++k) {
      const PatchVertex expected =
          k < tc.sizeBefore ? Corner(100.0f + static_cast<float>(k)) : Zero;
      EXPECT_TRUE(Same(list[k], expected)) << tc.what << ", element " << k;
    }
    EXPECT_TRUE(Same(list[first], a)) << tc.what;
    EXPECT_TRUE(Same(list[first + 1], b)) << tc.what;
    EXPECT_TRUE(Same(list[first + 2], c)) << tc.what;
  }
}

TEST(AddTriangleTest, StoresCopiesNotReferences) {
  PatchVertex a = Corner(1.0f);
  PatchVertex b = Corner(2.0f);
  PatchVertex c = Corner(3.0f);
  VertexList list;
  ASSERT_TRUE(AddTriangle(list, -1, a, b, c));
  // Changes one field in each source after the call, one of them inside the nested normal; a list
  // that kept references would change too.
  a.X = b.Normal.y = c.TV = -42.0f;
  EXPECT_TRUE(Same(list[0], Corner(1.0f)));
  EXPECT_TRUE(Same(list[1], Corner(2.0f)));
  EXPECT_TRUE(Same(list[2], Corner(3.0f)));
}

TEST(AddTriangleTest, TwoTrianglesAre192BytesInVertexBufferLayout) {
  VertexList list;
  const PatchVertex first{0.25f, 1.5f, 0.75f, {0.6f, 0.8f, -0.0f}, 0.25f, 0.75f};
  ASSERT_TRUE(AddTriangle(list, -1, first, Corner(2.0f), Corner(3.0f)));
  ASSERT_TRUE(AddTriangle(list, 2, Corner(4.0f), Corner(5.0f), Corner(6.0f)));
  ASSERT_EQ(list.size() * sizeof(PatchVertex), 192u);
  const auto* bytes = reinterpret_cast<const unsigned char*>(list.data());
  const auto floatAt = [&](std::size_t offset) {
    float f;
    std::memcpy(&f, bytes + offset, sizeof f);
    return f;
  };
  const float expected[8] = {0.25f, 1.5f, 0.75f, 0.6f, 0.8f, -0.0f, 0.25f, 0.75f};
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(floatAt(4 * k), expected[k]) << "byte " << 4 * k;
  }
  // The loop above cannot see the sign, since -0.0 == 0.0. Byte 20 is the sixth float, Normal.z.
  EXPECT_TRUE(std::signbit(floatAt(20)));
  EXPECT_EQ(floatAt(std::size_t{5} * 32), Corner(6.0f).X) << "the last vertex starts at byte 160";
}

TEST(AddTriangleTest, IndexBelowMinusOneIsRefusedAndLeavesTheList) {
  VertexList list(3, Corner(7.0f));
  EXPECT_FALSE(AddTriangle(list, -2, Corner(1.0f), Corner(2.0f), Corner(3.0f)));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(Same(list[0], Corner(7.0f)));
}

}  // namespace

}  // namespace hillmesh
