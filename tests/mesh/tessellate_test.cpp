// The triangle list of a tessellation: the fast builder against the literal one, the order of
// cells and corners, the counts, and what happens when an append fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "support/degree_types.h"
#include "model/patch.h"
#include "model/viewer_grid.h"
#include "mesh/tessellate.h"

namespace hillmesh {

namespace {

// Fills the row callback parameter in tests that do not watch rows.
const auto NoRowHook = [](std::int32_t) {};

class TessellateDegreeTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Degrees, TessellateDegreeTest, AllDegrees(), DegreeName);

// The lists are compared as raw memory, so both builders must agree on the order of vertices as
// well as their values, and a last-bit rounding difference fails. At lod 7, s is 8, which gives
// 128 triangles and 384 vertices.
TEST_P(TessellateDegreeTest, MatchesTheLiteralListByteForByte) {
  const auto patch = ViewerControlGrid(GetParam());
  for (const std::int32_t lod : {0, 1, 7}) {
    VertexList fast;
    VertexList literal;
    std::int32_t fastCount = 0;
    std::int32_t literalCount = 0;
    ASSERT_TRUE(TessellatePatch(patch, lod, fast, fastCount, NoRowHook));
    ASSERT_TRUE(TessellatePatchLiteral(patch, lod, literal, literalCount));
    const std::int32_t s = lod + 1;
    EXPECT_EQ(fastCount, 2 * s * s) << "lod " << lod;
    EXPECT_EQ(literalCount, 2 * s * s) << "lod " << lod;
    ASSERT_EQ(fast.size(), 3 * static_cast<std::size_t>(fastCount)) << "lod " << lod;
    // Must stop the test on a mismatch, because the memcmp below reads fast.size() vertices from
    // both lists.
    ASSERT_EQ(literal.size(), fast.size()) << "lod " << lod;
    EXPECT_EQ(std::memcmp(fast.data(), literal.data(), fast.size() * sizeof(PatchVertex)), 0)
        << "lod " << lod;
  }
}

// Reduces a list to its grid positions, in list order, so that a test can compare the sequence of
// corners and leave the other fields aside. A texture coordinate that differs from its position
// fails the calling test without ending it.
std::vector<std::pair<float, float>> PositionsXZ(const VertexList& list) {
  std::vector<std::pair<float, float>> xz;
  for (const PatchVertex& v : list) {
    EXPECT_EQ(v.TU, v.X);
    EXPECT_EQ(v.TV, v.Z);
    xz.emplace_back(v.X, v.Z);
  }
  return xz;
}

TEST(TessellateOrderTest, LodZeroIsOneCellOfTwoTriangles) {
  VertexList list;
  std::int32_t count = 0;
  ASSERT_TRUE(TessellatePatch(ViewerControlGrid(3), 0, list, count, NoRowHook));
  EXPECT_EQ(count, 2);
  // Both triangles turn the same way and share the diagonal from (1, 0) to (0, 1), so a swapped
  // corner or the other diagonal fails the comparison.
  const std::vector<std::pair<float, float>> expected = {{0, 0}, {1, 0}, {0, 1},
                                                         {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(PositionsXZ(list), expected);
}

TEST(TessellateOrderTest, LodOneVisitsCellsRowByRow) {
  VertexList list;
  std::int32_t count = 0;
  ASSERT_TRUE(TessellatePatch(ViewerControlGrid(3), 1, list, count, NoRowHook));
  EXPECT_EQ(count, 8);
  std::vector<std::pair<float, float>> expected;
  // Cells (0, 0), (0, 1), (1, 0), (1, 1): X from the row, Z from the cell within it.
  for (const auto& [i, j] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
    // Multiples of one half are exact in a float, so the positions can be compared with plain
    // equality. Cell (1, 0) spans X 0.5 to 1 and Z 0 to 0.5.
    const float x0 = 0.5f * static_cast<float>(i), x1 = x0 + 0.5f;
    const float z0 = 0.5f * static_cast<float>(j), z1 = z0 + 0.5f;
    const std::pair<float, float> cell[6] = {{x0, z0}, {x1, z0}, {x0, z1},
                                             {x1, z0}, {x1, z1}, {x0, z1}};
    expected.insert(expected.end(), std::begin(cell), std::end(cell));
  }
  EXPECT_EQ(PositionsXZ(list), expected);
}

TEST(TessellateOrderTest, AfterRowRunsOncePerRowOnceItsCellsAreIn) {
  VertexList list;
  std::int32_t count = 0;
  std::vector<std::int32_t> rows;
  const std::int32_t lod = 5;
  // The callback reads count and list by reference while the call is still running, so both must
  // be up to date before each row is reported. At lod 5 a row adds 12 triangles: 12 after row 0,
  // 72 after row 5.
  ASSERT_TRUE(TessellatePatch(ViewerControlGrid(2), lod, list, count, [&](std::int32_t i) {
    rows.push_back(i);
    EXPECT_EQ(count, 2 * (lod + 1) * (i + 1)) << "after row " << i;
    EXPECT_EQ(list.size(), 3 * static_cast<std::size_t>(count)) << "after row " << i;
  }));
  EXPECT_EQ(rows, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
}

struct CountCase {
  std::int32_t lod;
  std::int32_t triangles;
  // Size of the whole list, which also pins a vertex at 32 bytes: lod 0 has 6 vertices, hence 192.
  std::size_t bytes;
};

TEST(TessellateCountTest, TrianglesAndBytesAndGridCoordinates) {
  const CountCase cases[] = {{0, 2, 192}, {1, 8, 768}, {40, 3362, 322752}, {100, 20402, 1958592}};
  const auto patch = ViewerControlGrid(2);
  for (const CountCase& c : cases) {
    VertexList list;
    std::int32_t count = 0;
    ASSERT_TRUE(TessellatePatch(patch, c.lod, list, count, NoRowHook));
    EXPECT_EQ(count, c.triangles) << "lod " << c.lod;
    EXPECT_EQ(list.size() * sizeof(PatchVertex), c.bytes) << "lod " << c.lod;
    // Every coordinate is the float nearest to a / s for a whole a in 0..s.
    std::set<float> allowed;
    for (std::int32_t a = 0; a <= c.lod + 1; ++a) {
      // Divides in double and rounds once to float. The lookup below is exact, so coordinates
      // built by adding up a rounded step could drift out of the set, for example at lod 40, where
      // 1/41 has no finite binary form.
      allowed.insert(static_cast<float>(static_cast<double>(a) / (c.lod + 1)));
    }
    for (const PatchVertex& v : list) {
      ASSERT_TRUE(allowed.count(v.X) == 1 && allowed.count(v.Z) == 1)
          << "lod " << c.lod << ": (" << v.X << ", " << v.Z << ")";
      ASSERT_TRUE(v.TU == v.X && v.TV == v.Z) << "lod " << c.lod;
    }
  }
}

TEST(TessellateAppendTest, AppendsAfterWhatTheListHolds) {
  const auto patch = ViewerControlGrid(4);
  VertexList list(6, PatchVertex{9, 9, 9, {9, 9, 9}, 9, 9});
  // Matches the 6 vertices already in the list, as a triangle takes three. Lod 2 then adds 18
  // triangles, or 54 vertices, for 60 in all.
  std::int32_t count = 2;
  ASSERT_TRUE(TessellatePatch(patch, 2, list, count, NoRowHook));
  EXPECT_EQ(count, 2 + 18);
  ASSERT_EQ(list.size(), 60u);
  EXPECT_EQ(list[5].X, 9.0f);
  VertexList fresh;
  std::int32_t freshCount = 0;
  ASSERT_TRUE(TessellatePatch(patch, 2, fresh, freshCount, NoRowHook));
  // Skips the 6 earlier vertices; the appended part must not depend on where in the list it
  // starts.
  EXPECT_EQ(std::memcmp(list.data() + 6, fresh.data(), fresh.size() * sizeof(PatchVertex)), 0);
}

TEST(TessellateAppendTest, StopsAtTheFirstFailedAppend) {
  // A count of -1 makes the first append ask for index -4, which AddTriangle refuses.
  const auto patch = ViewerControlGrid(2);
  int rowsDone = 0;
  VertexList fast;
  std::int32_t fastCount = -1;
  EXPECT_FALSE(TessellatePatch(patch, 3, fast, fastCount, [&](std::int32_t) { ++rowsDone; }));
  EXPECT_EQ(fastCount, -1);
  EXPECT_TRUE(fast.empty());
  // The hook reports finished rows only, so a failure inside row 0 must leave it uncalled.
  EXPECT_EQ(rowsDone, 0);
  VertexList literal;
  std::int32_t literalCount = -1;
  EXPECT_FALSE(TessellatePatchLiteral(patch, 3, literal, literalCount));
  EXPECT_EQ(literalCount, -1);
  EXPECT_TRUE(literal.empty());
}

TEST(TessellateAppendTest, LevelBeyondThirtyTwoBitIndicesIsRefusedUpFront) {
  const auto patch = ViewerControlGrid(2);
  // Level 18918 is the first whose vertex count passes INT32_MAX: 6 * 18919 * 18919 is 2147571366.
  // At INT32_MAX even lod + 1 does not fit in 32 bits. The last case is refused for its starting
  // count: 715807882 plus 20402 triangles exceeds INT32_MAX / 3, which is 715827882.
  const struct {
    std::int32_t lod;
    std::int32_t countBefore;
  } cases[] = {{18918, 0}, {INT32_MAX, 0}, {100, INT32_MAX / 3 - 20000}};
  for (const auto& c : cases) {
    VertexList list;
    std::int32_t count = c.countBefore;
    EXPECT_FALSE(TessellatePatch(patch, c.lod, list, count, NoRowHook)) << "lod " << c.lod;
    // Reuses the list and count of the call above, so the checks that follow cover both builders.
    EXPECT_FALSE(TessellatePatchLiteral(patch, c.lod, list, count)) << "lod " << c.lod;
    EXPECT_EQ(count, c.countBefore);
    EXPECT_TRUE(list.empty());
  }
}

// Level -1 makes s zero, an empty grid, which counts as success and not as a refusal.
TEST(TessellateAppendTest, NegativeLevelAppendsNothing) {
  const auto patch = ViewerControlGrid(2);
  VertexList list;
  std::int32_t count = 0;
  EXPECT_TRUE(TessellatePatch(patch, -1, list, count, NoRowHook));
  EXPECT_TRUE(TessellatePatchLiteral(patch, -1, list, count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(list.empty());
}

}  // namespace

}  // namespace hillmesh
