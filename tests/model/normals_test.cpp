// Finite-difference normals: flat and sloped surfaces, and where the samples lie at the edges.
#include <gtest/gtest.h>

#include <cmath>

#include "support/degree_types.h"
#include "model/normals.h"
#include "model/patch.h"

namespace hillmesh {

namespace {

const float EdgeParameters[] = {0.0f, 0.25f, 0.5f, 0.999995f, 1.0f};

class FlatNormalTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Degrees, FlatNormalTest, AllDegrees(), DegreeName);

TEST_P(FlatNormalTest, ZeroGridIsExactlyUp) {
  const Patch patch(GetParam());
  for (const float u : EdgeParameters) {
    for (const float v : EdgeParameters) {
      const Vec3 n = ComputeNormal(u, v, patch);
      EXPECT_EQ(n.x, 0.0f) << "at " << u << ", " << v;
      EXPECT_EQ(n.y, 1.0f) << "at " << u << ", " << v;
      EXPECT_EQ(n.z, 0.0f) << "at " << u << ", " << v;
    }
  }
}

TEST_P(FlatNormalTest, ConstantGridIsUp) {
  Patch patch(GetParam());
  patch.Heights.fill(4.5f);
  for (const float u : EdgeParameters) {
    for (const float v : EdgeParameters) {
      const Vec3 n = ComputeNormal(u, v, patch);
      // Height rounding is about 5e-7 against a step of 1e-5.
      EXPECT_NEAR(n.x, 0.0f, 0.1f) << "at " << u << ", " << v;
      EXPECT_NEAR(n.y, 1.0f, 0.01f) << "at " << u << ", " << v;
      EXPECT_NEAR(n.z, 0.0f, 0.1f) << "at " << u << ", " << v;
    }
  }
}

// Heights 2 - i at degree 2: the surface is 2u, whose upward normal is (2, 1, 0) / sqrt 5.
TEST(SlopedNormalTest, RampTiltsTowardsRisingU) {
  Patch patch(2);
  for (int i = 0; i <= 2; ++i) {
    for (int j = 0; j <= 2; ++j) {
      patch.Height(i, j) = static_cast<float>(2 - i);
    }
  }
  for (const float u : EdgeParameters) {
    for (const float v : EdgeParameters) {
      const Vec3 n = ComputeNormal(u, v, patch);
      EXPECT_NEAR(n.x, 0.894427f, 2e-3f) << "at " << u << ", " << v;
      EXPECT_NEAR(n.y, 0.447214f, 2e-3f) << "at " << u << ", " << v;
      EXPECT_NEAR(n.z, 0.0f, 1e-3f) << "at " << u << ", " << v;
    }
  }
}

// The samples are not returned, but a strongly curved degree-2 surface gives them away: on
// f(x) = A x^2 + x the slope between samples x0 and x1 is 1 + A (x0 + x1), on
// f(x) = A (1 - x)^2 - (1 - x) it is 1 - A (2 - x0 - x1). The normal's slope component over
// its y gives that slope, and so the midpoint of the two samples in the direction tested.
constexpr float Curvature = 1000.0f;

enum class Curve { NearZero, NearOne };
enum class Direction { U, V };

Patch CurvedPatch(Curve curve, Direction direction) {
  // Control heights by the index that goes with the direction (0 is reached at parameter 1).
  const float nearZero[3] = {Curvature + 1.0f, 0.5f, 0.0f};
  const float nearOne[3] = {0.0f, -0.5f, Curvature - 1.0f};
  const float* h = curve == Curve::NearZero ? nearZero : nearOne;
  Patch patch(2);
  for (int i = 0; i <= 2; ++i) {
    for (int j = 0; j <= 2; ++j) {
      patch.Height(i, j) = h[direction == Direction::U ? i : j];
    }
  }
  return patch;
}

double SampleMidpoint(Curve curve, Direction direction, float u, float v) {
  const Vec3 n = ComputeNormal(u, v, CurvedPatch(curve, direction));
  const double slope = static_cast<double>(direction == Direction::U ? n.x : n.z) / n.y;
  return curve == Curve::NearZero ? (slope - 1.0) / (2.0 * Curvature)
                                  : 1.0 - (1.0 - slope) / (2.0 * Curvature);
}

struct SampleCase {
  const char* what;
  float at;      // the parameter in the direction tested
  float across;  // the other parameter
  Curve curve;
  double midpoint;
  double tolerance;
};

const SampleCase SampleCases[] = {
    {"no shift at 0: samples 0 and e", 0.0f, 0.5f, Curve::NearZero, 0.5e-5, 1e-9},
    {"no shift at 0 beside a shifted edge", 0.0f, 1.0f, Curve::NearZero, 0.5e-5, 1e-9},
    {"no shift just inside the edge: u and u + e", 0.9999f, 0.25f, Curve::NearOne, 0.999905, 1e-7},
    {"shift at 1: samples 0.9999899864 and 1", 1.0f, 0.5f, Curve::NearOne, 0.9999949932, 1e-9},
    {"shift at 1 in both directions", 1.0f, 1.0f, Curve::NearOne, 0.9999949932, 1e-9},
    {"forward sample rounds to 1: near 0.999985 and 0.999995", 0.999995f, 0.0f, Curve::NearOne,
     0.99999, 2e-7},
    {"forward sample exactly 1 counts as reaching the edge", 0.9999899864f, 0.75f, Curve::NearOne,
     0.99998498, 2e-7},
};

TEST(NormalSamplesTest, ForwardDifferenceTurnsBackwardAtTheFarEdge) {
  for (const SampleCase& c : SampleCases) {
    EXPECT_NEAR(SampleMidpoint(c.curve, Direction::U, c.at, c.across), c.midpoint, c.tolerance)
        << "u: " << c.what;
    EXPECT_NEAR(SampleMidpoint(c.curve, Direction::V, c.across, c.at), c.midpoint, c.tolerance)
        << "v: " << c.what;
  }
}

}  // namespace

}  // namespace hillmesh
