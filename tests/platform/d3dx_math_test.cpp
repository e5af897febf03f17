// Tests of the D3DX matrix helpers against values worked by hand, with row vectors
// (v' = v x M) and the program's own camera and projection.
#include "platform/d3dx_math.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace hillmesh {

namespace {

using Vec4 = std::array<float, 4>;

// Checks the matrix helpers by sending row vectors through the matrices they build and comparing
// the results with hand-worked ones. Transform does the multiplication itself, independently of
// D3DXMatrixMultiply, and leaves w undivided, so tests that need screen positions or depth divide
// by it themselves. The simple matrices and the multiplication come first; the ProgramCamera tests
// then use the view and projection built in SetUp, first separately and finally multiplied
// together.
Vec4 Transform(const Vec4& v, const D3DMATRIX& m) {
  Vec4 out{};
  for (int column = 0; column < 4; ++column) {
    out[column] = v[0] * m.m[0][column] + v[1] * m.m[1][column] + v[2] * m.m[2][column] +
                  v[3] * m.m[3][column];
  }
  return out;
}

Vec4 Point(float x, float y, float z) { return {x, y, z, 1.0F}; }

// The tolerance is absolute and applies to w as well, so callers with large coordinates pass a
// wider one.
void ExpectNear(const Vec4& actual, const Vec4& expected, float tolerance = 1e-5F) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// The sixteen entries are consecutive numbers, so reading a wrong row or column changes the
// products.
D3DMATRIX Filled(float start) {
  D3DMATRIX m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m.m[r][c] = start + static_cast<float>(r * 4 + c);
  }
  return m;
}

// Comparing bit patterns tells 0.0 from -0.0, and lets equal NaN patterns match, neither of which
// == would do.
bool Same(const D3DMATRIX& a, const D3DMATRIX& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (std::bit_cast<std::uint32_t>(a.m[r][c]) != std::bit_cast<std::uint32_t>(b.m[r][c])) {
        return false;
      }
    }
  }
  return true;
}

// Given as bits to fix the exact float; the projection entries expected below depend on it and on
// Near and Far.
const float Fovy = std::bit_cast<float>(std::uint32_t{0x3F860A8A});
const float Near = 0.1F;
const float Far = 500.0F;

TEST(D3DXMath, IdentityOverwritesWhateverWasThere) {
  // The old entries run from 9 to 24, so none is already 0 or 1 and an entry left unwritten fails.
  D3DMATRIX m = Filled(9.0F);
  D3DXMatrixIdentity(m);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0F : 0.0F);
  }
}

TEST(D3DXMath, MultiplyIsAThenBForRowVectors) {
  D3DMATRIX a = Filled(1.0F);   // rows 1..4, 5..8, 9..12, 13..16
  D3DMATRIX b = Filled(17.0F);  // rows 17..20, ...
  D3DMATRIX product;
  D3DXMatrixMultiply(product, a, b);
  // Row 0 of a = (1, 2, 3, 4); column 0 of b = (17, 21, 25, 29): 17 + 42 + 75 + 116.
  EXPECT_EQ(product.m[0][0], 250.0F);
  // Row 3 of a = (13, 14, 15, 16); column 2 of b = (19, 23, 27, 31).
  EXPECT_EQ(product.m[3][2], 13.0F * 19 + 14.0F * 23 + 15.0F * 27 + 16.0F * 31);

  // Translate then scale: the translation is scaled too; the other order keeps it.
  D3DMATRIX move;
  D3DMATRIX grow;
  D3DXMatrixTranslation(move, 1, 2, 3);
  D3DXMatrixScaling(grow, 2, 2, 2);
  D3DMATRIX moveThenGrow;
  D3DMATRIX growThenMove;
  D3DXMatrixMultiply(moveThenGrow, move, grow);
  D3DXMatrixMultiply(growThenMove, grow, move);
  ExpectNear(Transform(Point(0, 0, 0), moveThenGrow), Point(2, 4, 6));
  ExpectNear(Transform(Point(0, 0, 0), growThenMove), Point(1, 2, 3));
  // The origin cannot show the scaling in this order, so a second point does: (1, 1, 1) doubles to
  // (2, 2, 2), then moves by (1, 2, 3).
  ExpectNear(Transform(Point(1, 1, 1), growThenMove), Point(3, 4, 5));
}

TEST(D3DXMath, MultiplyGivesTheSameBitsWhenOutIsAnOperand) {
  const D3DMATRIX a = Filled(0.25F);
  const D3DMATRIX b = Filled(-3.5F);
  D3DMATRIX expected;
  D3DXMatrixMultiply(expected, a, b);

  D3DMATRIX left = a;
  // Writing straight into the output would spoil later sums: with the left operand, entry [0][0]
  // is needed again for the rest of row 0; with the right operand, for the rest of column 0.
  D3DXMatrixMultiply(left, left, b);
  EXPECT_TRUE(Same(left, expected));
  D3DMATRIX right = b;
  D3DXMatrixMultiply(right, a, right);
  EXPECT_TRUE(Same(right, expected));
  D3DMATRIX both = a;
  D3DMATRIX square;
  D3DXMatrixMultiply(square, a, a);
  D3DXMatrixMultiply(both, both, both);
  EXPECT_TRUE(Same(both, square));
}

TEST(D3DXMath, TranslationAndScalingMovePointsButNotDirections) {
  D3DMATRIX m;
  D3DXMatrixTranslation(m, -0.5F, 0, -0.5F);
  ExpectNear(Transform(Point(1, 1, 1), m), Point(0.5F, 1, 0.5F));
  // With w = 0 the translation row is multiplied by zero, so a direction stays as it is.
  ExpectNear(Transform({1, 1, 1, 0}, m), {1, 1, 1, 0});
  D3DXMatrixScaling(m, 10, 5, 10);
  ExpectNear(Transform(Point(1, 2, -3), m), Point(10, 10, -30));
  EXPECT_EQ(m.m[3][3], 1.0F);
}

struct RotationCase {
  float Degrees;
  Vec4 From;
  Vec4 To;
};

class RotationY : public ::testing::TestWithParam<RotationCase> {};

// The cases fix the sense of rotation: +90 degrees takes +x to -z and +z to +x, and -90 takes +x
// to +z. The height y never changes.
TEST_P(RotationY, TurnsPlusXTowardsMinusZ) {
  const RotationCase& c = GetParam();
  D3DMATRIX m;
  D3DXMatrixRotationY(m, c.Degrees * 3.14159265358979F / 180.0F);
  ExpectNear(Transform(c.From, m), c.To);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationY,
                         ::testing::Values(RotationCase{90, Point(1, 0, 0), Point(0, 0, -1)},
                                           RotationCase{90, Point(0, 0, 1), Point(1, 0, 0)},
                                           RotationCase{90, Point(0, 7, 0), Point(0, 7, 0)},
                                           RotationCase{180, Point(1, 2, 3), Point(-1, 2, -3)},
                                           RotationCase{-90, Point(1, 0, 0), Point(0, 0, 1)},
                                           RotationCase{
                                               45, Point(1, 0, 0),
                                               Point(std::sqrt(0.5F), 0, -std::sqrt(0.5F))}));

// SetUp runs before each test, so each one starts with freshly built matrices.
class ProgramCamera : public ::testing::Test {
 protected:
  const Vec3 Eye{-50, 90, -50};
  const Vec3 At{5, 0, 5};
  const Vec3 Up{0, 1, 0};
  D3DMATRIX View{};
  D3DMATRIX Projection{};

  void SetUp() override {
    D3DXMatrixLookAtLH(View, Eye, At, Up);
    D3DXMatrixPerspectiveFovLH(Projection, Fovy, 1.0F, Near, Far);
  }
};

TEST_F(ProgramCamera, LookAtHasTheHandWorkedAxesAndTranslation) {
  // z = (at - eye) / |at - eye| with |(55, -90, 55)| = 118.953773; x = up x z normalised;
  // y = z x x. They are the matrix's columns.
  const float expected[4][3] = {{0.70710678F, 0.53499447F, 0.46236449F},
                                {0.0F, 0.65388213F, -0.75659643F},
                                {-0.70710678F, 0.53499447F, 0.46236449F},
                                {0.0F, -5.34994468F, 114.33012766F}};
  // Row 3 is minus the dot product of the eye with each axis. For y: -(-50 x 0.535 + 90 x 0.654 -
  // 50 x 0.535) is about -5.35.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(View.m[r][c], expected[r][c], 2e-5F) << r << c;
  }
  for (int r = 0; r < 3; ++r) EXPECT_EQ(View.m[r][3], 0.0F);
  EXPECT_EQ(View.m[3][3], 1.0F);
}

TEST_F(ProgramCamera, LookAtPutsTheEyeAtTheOriginAndTheTargetOnTheAxis) {
  ExpectNear(Transform(Point(Eye.x, Eye.y, Eye.z), View), Point(0, 0, 0), 2e-5F);
  ExpectNear(Transform(Point(At.x, At.y, At.z), View), Point(0, 0, 118.953773F), 1e-4F);
  // Straight up from the eye goes up on screen; along (1, 0, -1), the eye's right, goes right.
  const Vec4 above = Transform(Point(Eye.x, Eye.y + 1, Eye.z), View);
  EXPECT_GT(above[1], 0.0F);
  const Vec4 right = Transform(Point(Eye.x + 1, Eye.y, Eye.z - 1), View);
  EXPECT_GT(right[0], 0.0F);
  EXPECT_NEAR(right[1], 0.0F, 1e-5F);
}

TEST_F(ProgramCamera, LookAtOfADegenerateViewGivesNoNotANumber) {
  D3DMATRIX m;
  // Eye and target coincide, so the view direction has length zero and plain normalisation would
  // divide 0 by 0. Only NaN is ruled out here, not infinity.
  D3DXMatrixLookAtLH(m, Eye, Eye, Up);
  for (const auto& row : m.m) {
    for (float entry : row) EXPECT_FALSE(std::isnan(entry));
  }
}

TEST_F(ProgramCamera, ProjectionMapsNearAndFarToDepthZeroAndOne) {
  EXPECT_NEAR(Projection.m[0][0], 1.73205266F, 1e-6F);  // 1 / tan(fovy / 2)
  EXPECT_EQ(Projection.m[0][0], Projection.m[1][1]);    // aspect 1
  // far / (far - near) = 500 / 499.9 = 1.0002, and the entry in row 3 is -near times that,
  // -0.10002.
  EXPECT_NEAR(Projection.m[2][2], 1.00020004F, 1e-7F);
  EXPECT_NEAR(Projection.m[3][2], -0.100020005F, 1e-8F);
  EXPECT_EQ(Projection.m[2][3], 1.0F);
  EXPECT_EQ(Projection.m[3][3], 0.0F);

  const auto depth = [&](float z) {
    const Vec4 clip = Transform(Point(0, 0, z), Projection);
    EXPECT_EQ(clip[3], z);  // w is the view-space depth
    return clip[2] / clip[3];
  };
  EXPECT_NEAR(depth(Near), 0.0F, 1e-6F);
  EXPECT_NEAR(depth(Far), 1.0F, 1e-6F);
  // Depth is far from linear: z = 1 already gives 1.0002 - 0.10002 = 0.90018, and z = 100 gives
  // about 0.9992.
  EXPECT_GT(depth(1.0F), depth(Near));
  EXPECT_LT(depth(100.0F), depth(Far));

  // The top edge of the field of view lands on y = 1, the side edge on x = 1.
  const float edge = std::tan(Fovy / 2.0F) * 10.0F;
  // At depth 10 the edge lies 10 x tan(fovy / 2) from the axis; the projection multiplies it by 1
  // / tan(fovy / 2), so y is 10, equal to w.
  const Vec4 top = Transform(Point(0, edge, 10.0F), Projection);
  EXPECT_NEAR(top[1] / top[3], 1.0F, 1e-6F);
  const Vec4 side = Transform(Point(edge, 0, 10.0F), Projection);
  EXPECT_NEAR(side[0] / side[3], 1.0F, 1e-6F);
}

TEST_F(ProgramCamera, AspectScalesOnlyX) {
  D3DMATRIX wide;
  D3DXMatrixPerspectiveFovLH(wide, Fovy, 2.0F, Near, Far);
  EXPECT_FLOAT_EQ(wide.m[0][0], Projection.m[0][0] / 2.0F);
  EXPECT_EQ(wide.m[1][1], Projection.m[1][1]);
}

TEST_F(ProgramCamera, TheTargetLandsInTheMiddleOfTheScreen) {
  D3DMATRIX viewProjection;
  D3DXMatrixMultiply(viewProjection, View, Projection);
  const Vec4 clip = Transform(Point(At.x, At.y, At.z), viewProjection);
  EXPECT_NEAR(clip[0] / clip[3], 0.0F, 1e-6F);
  EXPECT_NEAR(clip[1] / clip[3], 0.0F, 1e-6F);
  // The target is about 118.95 from the eye, so its depth is about 1.0002 - 0.10002 / 118.95 =
  // 0.99936, close to 1 but still inside the range.
  const float z = clip[2] / clip[3];
  EXPECT_GT(z, 0.0F);
  EXPECT_LT(z, 1.0F);
}

}  // namespace

}  // namespace hillmesh
