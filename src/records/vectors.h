// Vector and colour builders and the two vector operations the normals need.
// Intermediates are doubles, rounded once per stored component.
#pragma once

#include <cmath>

#include "records/vector_types.h"

Vec3 MakeVector(float x, float y, float z);
// Alpha comes first and is stored last.
ColorValue MakeColorValue(float a, float r, float g, float b);

// CrossProduct and Normalize are defined here so that the grid sampler's per-point loop can
// inline them; they are still the one definition every normal goes through.
inline Vec3 CrossProduct(const Vec3& a, const Vec3& b) {
  const double ax = a.x, ay = a.y, az = a.z;
  const double bx = b.x, by = b.y, bz = b.z;
  return Vec3{static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
              static_cast<float>(ax * by - ay * bx)};
}

// A zero vector comes back as zero, never as not-a-number.
inline Vec3 Normalize(const Vec3& v) {
  const double x = v.x, y = v.y, z = v.z;
  double len = std::sqrt(x * x + y * y + z * z);
  if (len == 0.0) {
    len = 1e-16;
  }
  return Vec3{static_cast<float>(x / len), static_cast<float>(y / len),
              static_cast<float>(z / len)};
}
