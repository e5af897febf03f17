/*
 * Builds vectors and colours, and supplies the cross product and unit scaling that are chained to
 * turn two edge differences into a normal.
 */
#include "patch/vectors.h"

#include <cmath>

Vec3 MakeVector(float x, float y, float z) { return Vec3{x, y, z}; }

ColorValue MakeColorValue(float a, float r, float g, float b) { return ColorValue{r, g, b, a}; }

Vec3 CrossProduct(const Vec3& a, const Vec3& b) {
  const double ax = a.x, ay = a.y, az = a.z;
  const double bx = b.x, by = b.y, bz = b.z;
  return Vec3{static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
              static_cast<float>(ax * by - ay * bx)};
}

Vec3 Normalize(const Vec3& v) {
  const double x = v.x, y = v.y, z = v.z;
  double len = std::sqrt(x * x + y * y + z * z);
  if (len == 0.0) {
    // Squares of floats cannot underflow in a double, so just a zero vector gets here; 0 / 1e-16
    // then gives 0.
    len = 1e-16;
  }
  return Vec3{static_cast<float>(x / len), static_cast<float>(y / len), static_cast<float>(z / len)};
}
