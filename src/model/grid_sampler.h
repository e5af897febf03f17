// Heights and normals of the patch on the regular (s + 1) x (s + 1) grid of a tessellation,
// bit-identical to PatchHeight and ComputeNormal at every grid point but far cheaper: the sum is
// separable, so each factor is computed once and shared. Knows nothing of triangles or vertices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/patch.h"
#include "records/vector_types.h"

namespace hillmesh {

struct GridPoint {
  float Y;
  Vec3 Normal;
};
static_assert(sizeof(GridPoint) == 16);

// The instruction set the sampler's kernels run with; both give the same bits. The programs
// take the fastest this processor has; tests name the baseline to check it on any machine.
enum class SamplerKernel { Baseline, Avx2 };
// AVX2 where the processor has it, else the baseline. Asked of the processor once per process.
SamplerKernel FastestSamplerKernel();

// How the sampler gets its bits right. PatchHeight(u, v) is
//   total = sum_i W_i(u) * R_i(v),  R_i(v) = sum_j ov^j * (v^(N-j) * (H(i, j) * C(N, j))),
// each sum folded from 0.0 in ascending index order. Every factor depends on one coordinate
// only, so the row sums R are computed once per distinct v and the weights W once per distinct
// u, then combined per point with the same operations in the same order as the reference.
// ComputeNormal at (a/s, b/s) samples at coordinates that depend only on a (for x) or b (for z),
// and the x samples of index k equal the z samples of index k. So three sets of parameter
// values cover everything, for u and v alike:
//   Exact:   k / s as a double (the heights);
//   Base:    the base sample of the normal, (float)(k/s), moved back by e at the far edge;
//   Forward: the forward sample, (float)(k/s) + e, moved back by e at the far edge.
// Only whole sums are vectorised, across grid points; no sum is split or reassociated.
struct GridTables {
  int Degree = 0;
  SamplerKernel Kernel{};
  std::int32_t Cells = 0;
  std::size_t Points = 0;            // Cells + 1
  std::size_t Stride = 0;            // Points rounded up to whole vector blocks
  std::vector<float> BaseSample;     // [k]
  std::vector<float> ForwardSample;  // [k]
  std::vector<double> RowSums[3];    // [set][i * Stride + k]
  std::vector<double> Weights[3];    // [set][k * (Degree + 1) + i]
};

// `heights` in the patch's layout, (i, j) at i + j * (degree + 1). `kernel` is what the tables'
// rows are summed with (AVX2 on a processor without it runs the baseline); tables.Kernel says
// which ran. Throws std::invalid_argument for a negative lod (or one whose grid cannot be
// indexed), std::bad_alloc without memory.
void BuildGridTables(const float* heights, int degree, std::int32_t lod, SamplerKernel kernel,
                     GridTables& tables);
// Throws std::out_of_range for a row outside 0..Cells.
void SampleGridRow(const GridTables& tables, std::int32_t a, GridPoint* out);

class GridSampler {
 public:
  // s = lod + 1 cells per side, lod >= 0.
  GridSampler(const Patch& patch, std::int32_t lod, SamplerKernel kernel = FastestSamplerKernel()) {
    BuildGridTables(patch.Heights.data(), patch.Degree, lod, kernel, tables_);
  }

  std::int32_t Cells() const { return tables_.Cells; }
  SamplerKernel Kernel() const { return tables_.Kernel; }

  // Grid points (a, 0) .. (a, s): out[b].Y == (float)PatchHeight(a/s, b/s) and
  // out[b].Normal == ComputeNormal((float)(a/s), (float)(b/s)), the quotients formed in double.
  // `out` must hold s + 1 elements.
  void SampleRow(std::int32_t a, GridPoint* out) const { SampleGridRow(tables_, a, out); }

 private:
  GridTables tables_;
};

}  // namespace hillmesh
