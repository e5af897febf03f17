// The lighting normal of the patch by finite differences of the surface height; the reference
// for the grid sampler. Samples are 32-bit floats, heights doubles narrowed to floats.
#pragma once

#include "model/surface.h"
#include "records/vectors.h"

namespace hillmesh {

// 0.00001 as a float: 9.99999974737875e-06.
inline constexpr float NormalStep = 0.00001f;

// The unit normal at (u, v), from the differences towards larger u and larger v.
Vec3 ComputeNormal(float u, float v, const Patch& patch);

}  // namespace hillmesh
