// The finite-difference normal, one operation at a time; the grid sampler repeats these very
// operations on shared factors.
#include "model/normals.h"

namespace hillmesh {

Vec3 ComputeNormal(float u, float v, const Patch& patch) {
  constexpr float e = NormalStep;
  Vec3 p0{u, 0.0f, v};
  Vec3 p1{u + e, 0.0f, v};
  Vec3 p2{u, 0.0f, v + e};
  // At the far edges the difference looks backwards so that every sample stays in the square.
  if (p1.x >= 1.0f) {
    p0.x -= e;
    p1.x -= e;
    p2.x -= e;
  }
  if (p2.z >= 1.0f) {
    p0.z -= e;
    p1.z -= e;
    p2.z -= e;
  }
  p0.y = static_cast<float>(PatchHeight(p0.x, p0.z, patch));
  p1.y = static_cast<float>(PatchHeight(p1.x, p1.z, patch));
  p2.y = static_cast<float>(PatchHeight(p2.x, p2.z, patch));
  const Vec3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  const Vec3 e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
  const Vec3 n = Normalize(CrossProduct(e1, e2));
  return Vec3{n.x, -n.y, n.z};
}

}  // namespace hillmesh
