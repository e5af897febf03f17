// Vector and colour builders and the two vector operations the normals need.
// Intermediates are doubles, rounded once per stored component.
#pragma once

#include "patch/vector_types.h"

Vec3 MakeVector(float x, float y, float z);
// Alpha comes first and is stored last.
ColorValue MakeColorValue(float a, float r, float g, float b);
Vec3 CrossProduct(const Vec3& a, const Vec3& b);
// A zero vector comes back as zero, never as not-a-number.
Vec3 Normalize(const Vec3& v);
