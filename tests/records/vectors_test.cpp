// Vector and colour builders, the cross product and normalisation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "records/vectors.h"

namespace hillmesh {

namespace {

// Exposes the raw bits, because float comparison treats -0 and 0 as equal and NaN as unequal to
// itself. The copy relies on the vector being exactly three packed floats; a larger one would
// overrun the array.
std::array<std::uint32_t, 3> Bits(const Vec3& v) {
  std::array<std::uint32_t, 3> b;
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

bool SameBits(const Vec3& a, const Vec3& b) { return Bits(a) == Bits(b); }

// Exact comparison without tolerance, but -0 passes for 0; use SameBits where the sign of zero
// matters.
void ExpectVec(const Vec3& actual, float x, float y, float z) {
  EXPECT_EQ(actual.x, x);
  EXPECT_EQ(actual.y, y);
  EXPECT_EQ(actual.z, z);
}

TEST(BuildersTest, MakeVectorCopiesBitForBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Negative zero, NaN and a subnormal are the values that arithmetic or flushing to zero would
  // most easily alter.
  const Vec3 v = MakeVector(-0.0f, nan, 1e-40f);
  const Vec3 expected{-0.0f, nan, 1e-40f};
  EXPECT_TRUE(SameBits(v, expected));
}

TEST(BuildersTest, MakeColorValueTakesAlphaFirstAndStoresItLast) {
  // Four different values, so any swapped channel shows.
  const ColorValue c = MakeColorValue(1.0f, 0.5f, 0.25f, 0.0f);
  EXPECT_EQ(c.r, 0.5f);
  EXPECT_EQ(c.g, 0.25f);
  EXPECT_EQ(c.b, 0.0f);
  EXPECT_EQ(c.a, 1.0f);
}

TEST(CrossProductTest, AxesAreRightHandedInArgumentOrder) {
  ExpectVec(CrossProduct({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
  ExpectVec(CrossProduct({0, 1, 0}, {0, 0, 1}), 1, 0, 0);
  ExpectVec(CrossProduct({0, 0, 1}, {1, 0, 0}), 0, 1, 0);
  ExpectVec(CrossProduct({0, 1, 0}, {1, 0, 0}), 0, 0, -1);
}

TEST(CrossProductTest, SwappingTheArgumentsNegatesExactly) {
  // No component of these products may be zero: equal terms subtract to +0 in both orders, and
  // negating one gives -0, whose bits differ.
  const Vec3 pairs[][2] = {{{1.5f, -2.25f, 3.1f}, {0.7f, 8.0f, -1.3f}},
                           {{1e-5f, 0.003f, 0.0f}, {0.0f, -0.2f, 1e-5f}},
                           {{123.456f, 7e-3f, -9.87f}, {-4e4f, 2.5f, 0.125f}}};
  for (const auto& p : pairs) {
    const Vec3 ab = CrossProduct(p[0], p[1]);
    const Vec3 ba = CrossProduct(p[1], p[0]);
    EXPECT_TRUE(SameBits(ab, Vec3{-ba.x, -ba.y, -ba.z}));
  }
}

TEST(CrossProductTest, ProductsAreFormedInDoublePrecision) {
  // (1 + 2^-12)^2 - 1 = 2^-11 + 2^-24 fits a float, but the float product would drop 2^-24.
  const float a = 1.0f + 0x1.0p-12f;
  // The x component is y1*z2 - z1*y2, here a*a - 1*1.
  const Vec3 c = CrossProduct({0.0f, a, 1.0f}, {0.0f, 1.0f, a});
  EXPECT_EQ(c.x, 0x1.0p-11f + 0x1.0p-24f);
}

TEST(NormalizeTest, ZeroStaysZero) {
  // Dividing by the zero length would give NaN, which the bit comparison would catch.
  const Vec3 n = Normalize({0.0f, 0.0f, 0.0f});
  EXPECT_TRUE(SameBits(n, Vec3{0.0f, 0.0f, 0.0f}));
}

TEST(NormalizeTest, ScalesToUnitLength) {
  // The length is exactly 5, so the expected values are double quotients rounded once to float.
  ExpectVec(Normalize({3.0f, 4.0f, 0.0f}), static_cast<float>(3.0 / 5.0),
            static_cast<float>(4.0 / 5.0), 0.0f);
  ExpectVec(Normalize({0.0f, -2.0f, 0.0f}), 0.0f, -1.0f, 0.0f);
  // The squares underflow in float but not in double.
  ExpectVec(Normalize({1e-30f, 0.0f, 0.0f}), 1.0f, 0.0f, 0.0f);
}

}  // namespace

}  // namespace hillmesh
