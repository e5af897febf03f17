/*
 * Fills vector and colour records directly, without clamping or normalising.
 */
#include "records/vectors.h"

Vec3 MakeVector(float x, float y, float z) { return Vec3{x, y, z}; }

ColorValue MakeColorValue(float a, float r, float g, float b) { return ColorValue{r, g, b, a}; }
