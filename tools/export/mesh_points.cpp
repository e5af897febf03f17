// The turn and scale of a vertex into the right-handed frames.
#include "mesh_points.h"

#include <array>
#include <cmath>

namespace hillmesh {

PatchVertex MeshVertex(const PatchVertex& v, const ExportSurface& surface) {
  if (surface.ViewerFrame) return v;
  const std::array<double, 3>& k = surface.Scale;
  const double x = static_cast<double>(v.X) * k[0];
  const double height = static_cast<double>(v.Y) * k[1];
  const double depth = static_cast<double>(v.Z) * k[2];  // -z with y up, y with z up
  double nx = (0.0 - static_cast<double>(v.Normal.x)) / k[0];
  double nHeight = static_cast<double>(v.Normal.y) / k[1];
  double nDepth = static_cast<double>(v.Normal.z) / k[2];  // the viewer's z, not mirrored
  const double length = std::sqrt(nx * nx + nHeight * nHeight + nDepth * nDepth);
  nx /= length;
  nHeight /= length;
  nDepth /= length;
  const auto f = [](double value) { return static_cast<float>(value); };
  if (surface.UpZ) {
    return PatchVertex{f(x), f(depth),   f(height), Vec3{f(nx), f(0.0 - nDepth), f(nHeight)},
                       v.TU, 1.0f - v.TV};
  }
  return PatchVertex{f(x), f(height),  f(0.0 - depth), Vec3{f(nx), f(nHeight), f(nDepth)},
                     v.TU, 1.0f - v.TV};
}

}  // namespace hillmesh
