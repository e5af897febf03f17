// TEMPORARY stand-in until the real sampler lands; deleted before the tools are finished.
#pragma once
#include <cstdint>
#include "patch/normals.h"
#include "patch/surface.h"
// Evaluates a patch's height and normal row by row over the unit square, cut into lod + 1 cells
// per side.
struct GridPoint { float Y; Vec3 Normal; };
template <int Degree> class GridSampler {
 public:
  GridSampler(const Patch<Degree>& patch, std::int32_t lod) : patch_(patch), s_(lod + 1) {}
  std::int32_t Cells() const { return s_; }
  // Writes s_ + 1 points, both ends included, so `out` needs room for Cells() + 1: five for lod 3.
  void SampleRow(std::int32_t a, GridPoint* out) const {
    for (std::int32_t b = 0; b <= s_; ++b) {
      const double u = static_cast<double>(a) / s_, v = static_cast<double>(b) / s_;
      out[b].Y = static_cast<float>(PatchHeight(u, v, patch_));
      out[b].Normal = ComputeNormal(static_cast<float>(u), static_cast<float>(v), patch_);
    }
  }
 private:
  // A reference, so the patch must outlive the sampler.
  const Patch<Degree>& patch_;
  std::int32_t s_;
};
