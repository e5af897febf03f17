// The literal surface evaluation: reciprocal factorials, binomials, corner and constant heights,
// and which grid index goes with which parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "support/degree_types.h"
#include "model/patch.h"
#include "model/surface.h"
#include "model/uniform_random.h"

namespace hillmesh {

namespace {

// Checks the surface evaluation from the bottom up: ReciprocalFactorial first, then Binomial, then
// PatchHeight at the degrees in AllDegrees. The patches are filled so that the right height is
// known without a second evaluator: random heights read back at the corners, a constant, and
// linear ramps. Exact comparison is used where rounding must not show, and a small tolerance where
// sums may round.
TEST(ReciprocalFactorialTest, SmallArgumentsAreExact) {
  const struct {
    std::int32_t n;
    double expected;
  } cases[] = {{-3, 1.0}, {0, 1.0}, {1, 1.0}, {2, 0.5}, {3, 1.0 / 6.0}, {4, 1.0 / 24.0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReciprocalFactorial(c.n), c.expected) << "n = " << c.n;
  }
}

TEST(ReciprocalFactorialTest, FiftyIsANormalDouble) {
  const double r = ReciprocalFactorial(50);
  // 1/50! is about 3.3e-65, far above the smallest normal double of about 2.2e-308, so no
  // precision is lost to a subnormal result.
  EXPECT_EQ(std::fpclassify(r), FP_NORMAL);
  // 50! = 3.0414093201713376e64.
  EXPECT_NEAR(r * 3.0414093201713376e64, 1.0, 1e-13);
}

TEST(BinomialTest, EdgesAreOneAndRowsAreSymmetricExactly) {
  for (std::int32_t n = 0; n <= 50; ++n) {
    EXPECT_EQ(Binomial(n, 0), 1.0) << "n = " << n;
    EXPECT_EQ(Binomial(n, n), 1.0) << "n = " << n;
    for (std::int32_t k = 0; k <= n; ++k) {
      // Equality has no tolerance here: rounding must not depend on whether k or n - k is passed.
      EXPECT_EQ(Binomial(n, k), Binomial(n, n - k)) << "n = " << n << ", k = " << k;
    }
  }
}

TEST(BinomialTest, ValuesAreTheCoefficients) {
  const struct {
    std::int32_t n, k;
    double expected;
  } cases[] = {
      {2, 1, 2.0}, {4, 2, 6.0}, {10, 3, 120.0}, {20, 10, 184756.0}, {50, 25, 126410606437752.0}};
  for (const auto& c : cases) {
    // Dividing by the expected value makes the error relative, so one tolerance suits both 2 and
    // 126410606437752.
    EXPECT_NEAR(Binomial(c.n, c.k) / c.expected, 1.0, 1e-13) << c.n << " over " << c.k;
  }
}

class PatchHeightTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Degrees, PatchHeightTest, AllDegrees(), DegreeName);

TEST_P(PatchHeightTest, CornersReturnTheirControlHeightsExactly) {
  const int N = GetParam();
  Patch patch(N);
  UniformRandom random;
  FillControlGrid(patch, [&] { return random.Next(); });
  // Parameter 0 belongs to index N and parameter 1 to index 0, which is why (1, 0) reads Height(0,
  // N).
  EXPECT_EQ(PatchHeight(0.0, 0.0, patch), static_cast<double>(patch.Height(N, N)));
  EXPECT_EQ(PatchHeight(1.0, 0.0, patch), static_cast<double>(patch.Height(0, N)));
  EXPECT_EQ(PatchHeight(0.0, 1.0, patch), static_cast<double>(patch.Height(N, 0)));
  EXPECT_EQ(PatchHeight(1.0, 1.0, patch), static_cast<double>(patch.Height(0, 0)));
}

TEST_P(PatchHeightTest, ConstantGridGivesTheConstant) {
  const int N = GetParam();
  Patch patch(N);
  patch.Heights.fill(-3.25f);
  for (const double u : {0.0, 0.3, 0.5, 0.99, 1.0}) {
    for (const double v : {0.0, 0.7, 1.0}) {
      EXPECT_NEAR(PatchHeight(u, v, patch), -3.25, 1e-12) << "at " << u << ", " << v;
    }
  }
}

// Control heights N - i make the surface N * u (and N - j make it N * v): this pins the first
// index to u, the second to v, and grid index 0 to parameter 1 inside the square too.
TEST_P(PatchHeightTest, RampsFollowTheirOwnParameter) {
  // Worked at N = 2 and u = 0.25: heights 2, 1, 0 have weights 0.0625, 0.375, 0.5625, giving 0.125
  // + 0.375 = 0.5 = N * u.
  const int N = GetParam();
  Patch alongU(N);
  Patch alongV(N);
  for (int i = 0; i <= N; ++i) {
    for (int j = 0; j <= N; ++j) {
      alongU.Height(i, j) = static_cast<float>(N - i);
      alongV.Height(i, j) = static_cast<float>(N - j);
    }
  }
  // The u and v lists share no value, so swapped parameters cannot pass.
  for (const double u : {0.0, 0.25, 0.6}) {
    for (const double v : {0.1, 0.9, 1.0}) {
      EXPECT_NEAR(PatchHeight(u, v, alongU), N * u, 1e-11) << "at " << u << ", " << v;
      EXPECT_NEAR(PatchHeight(u, v, alongV), N * v, 1e-11) << "at " << u << ", " << v;
    }
  }
}

}  // namespace

}  // namespace hillmesh
