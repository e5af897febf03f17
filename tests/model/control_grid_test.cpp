// The program's uniform generator and the random fill of the control grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "support/degree_types.h"
#include "model/patch.h"
#include "model/uniform_random.h"

namespace hillmesh {

namespace {

TEST(UniformRandomTest, DrawsStayInTheHalfOpenUnitInterval) {
  UniformRandom random;
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int k = 0; k < 2'000'000; ++k) {
    const float r = random.Next();
    ASSERT_GE(r, 0.0f) << "draw " << k;
    ASSERT_LT(r, 1.0f) << "draw " << k;
    lowest = std::fmin(lowest, r);
    highest = std::fmax(highest, r);
  }
  // A generator stuck in a corner of the interval would pass the bounds alone.
  EXPECT_LT(lowest, 1e-5f);
  EXPECT_GT(highest, 1.0f - 1e-5f);
}

TEST(UniformRandomTest, EveryGeneratorStartsTheSameSequence) {
  UniformRandom first;
  UniformRandom second;
  std::vector<float> a;
  a.reserve(1000);
  for (int k = 0; k < 1000; ++k) {
    a.push_back(first.Next());
  }
  for (int k = 0; k < 1000; ++k) {
    ASSERT_EQ(second.Next(), a[static_cast<std::size_t>(k)]) << "draw " << k;
  }
  EXPECT_NE(a[0], a[1]);
}

// The record has room for the largest degree of the program list, 50, and for no more; a
// degree below 1 has no grid at all.
TEST(PatchRecordTest, HoldsEveryDegreeUpToTheLargestProgram) {
  for (const int degree : {1, 2, 49, 50}) {
    const Patch patch(degree);
    EXPECT_EQ(patch.Degree, degree);
    EXPECT_EQ(patch.HeightCount(), static_cast<std::size_t>((degree + 1) * (degree + 1)));
  }
  for (const int degree : {0, -1, 51}) {
    EXPECT_THROW(Patch{degree}, std::invalid_argument) << "degree " << degree;
  }
}

// The k-th value drawn lands at (k / G, k % G): the second index runs fastest in draw order,
// while in memory the first index does.
TEST(FillControlGridTest, DrawOrderRunsOverTheSecondIndex) {
  Patch patch(50);
  int drawn = 0;
  FillControlGrid(patch, [&] { return static_cast<float>(drawn++) / 4096.0f; });
  ASSERT_EQ(drawn, 51 * 51);
  EXPECT_EQ(patch.Heights[0], -7.0f);
  EXPECT_EQ(patch.Heights[51], static_cast<float>(1.0 / 4096.0 * 14.0 - 7.0))
      << "the second draw belongs at (0, 1), linear position GridSize";
  EXPECT_EQ(patch.Height(0, 1), patch.Heights[51]);
  EXPECT_EQ(patch.Height(1, 0), static_cast<float>(51.0 / 4096.0 * 14.0 - 7.0));
  EXPECT_EQ(patch.Heights[1], patch.Height(1, 0));
}

TEST(FillControlGridTest, HeightsAreFormedInDoubleAndRoundedOnce) {
  const struct {
    float r;
    float height;
  } cases[] = {
      {0.0f, -7.0f},
      {0.5f, 0.0f},
      // 7 - 14 * 2^-24 rounds to the float two steps below 7: the top stays below 7.
      {0x1.fffffep-1f, 0x1.bffffcp+2f},
      // Float arithmetic would give -2.99999714 here.
      {0x1.249258p-2f, -2.99999690f},
  };
  for (const auto& c : cases) {
    Patch patch(2);
    FillControlGrid(patch, [&] { return c.r; });
    for (std::size_t k = 0; k < patch.HeightCount(); ++k) {
      EXPECT_EQ(patch.Heights[k], c.height) << "r = " << c.r;
    }
  }
}

TEST(FillControlGridTest, ProgramGridsLieInRange) {
  Patch patch(50);
  UniformRandom random;
  FillControlGrid(patch, [&] { return random.Next(); });
  for (std::size_t k = 0; k < patch.HeightCount(); ++k) {
    EXPECT_GE(patch.Heights[k], -7.0f);
    EXPECT_LT(patch.Heights[k], 7.0f);
  }
}

class SharedSequenceTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Degrees, SharedSequenceTest, AllDegrees(), DegreeName);

// Every deliverable fills from the same unseeded sequence in the same order, so the degree-2
// grid's nine heights reappear at (0, 0)..(0, 3), (1, 0)..(1, 3), (2, 0) for degree 3, and
// likewise at the start of every larger grid.
TEST_P(SharedSequenceTest, FirstDrawsCoincideAcrossDegrees) {
  const int G = GetParam() + 1;
  Patch small(2);
  UniformRandom first;
  FillControlGrid(small, [&] { return first.Next(); });
  Patch large(GetParam());
  UniformRandom second;
  FillControlGrid(large, [&] { return second.Next(); });
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(large.Height(k / G, k % G), small.Height(k / 3, k % 3)) << "draw " << k;
  }
  // Two fills of the same degree are bit-identical.
  Patch again(GetParam());
  UniformRandom third;
  FillControlGrid(again, [&] { return third.Next(); });
  EXPECT_EQ(again.Heights, large.Heights);
}

}  // namespace

}  // namespace hillmesh
