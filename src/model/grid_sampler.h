// Heights and normals of the patch on the regular (s + 1) x (s + 1) grid of a tessellation,
// bit-identical to PatchHeight and ComputeNormal at every grid point but far cheaper: the sum is
// separable, so each factor is computed once and shared. Knows nothing of triangles or vertices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/patch.h"
#include "records/vector_types.h"

struct GridPoint {
  float Y;
  Vec3 Normal;
};
static_assert(sizeof(GridPoint) == 16);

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
  std::int32_t Cells = 0;
  std::size_t Points = 0;  // Cells + 1
  std::size_t Stride = 0;  // Points rounded up to whole vector blocks
  std::vector<float> BaseSample;     // [k]
  std::vector<float> ForwardSample;  // [k]
  std::vector<double> RowSums[3];    // [set][i * Stride + k]
  std::vector<double> Weights[3];    // [set][k * (Degree + 1) + i]
};

// The instruction set the sampler's kernels run with; both give the same bits. AVX2 where the
// processor has it, unless the environment variable below is "baseline" when the first
// sampler is built (so that tests can check the baseline on any machine). Chosen once per
// process; later changes of the environment do not count.
enum class SamplerKernel { Baseline, Avx2 };
inline constexpr const char* SamplerKernelVariable = "HILLMESH_SAMPLER_KERNEL";
SamplerKernel ActiveSamplerKernel();

// `heights` in the patch's layout, (i, j) at i + j * (degree + 1). Throws std::invalid_argument
// for a negative lod (or one whose grid cannot be indexed), std::bad_alloc without memory.
void BuildGridTables(const float* heights, int degree, std::int32_t lod, GridTables& tables);
// Throws std::out_of_range for a row outside 0..Cells.
void SampleGridRow(const GridTables& tables, std::int32_t a, GridPoint* out);

template <int Degree>
class GridSampler {
 public:
  // s = lod + 1 cells per side, lod >= 0.
  GridSampler(const Patch<Degree>& patch, std::int32_t lod) {
    BuildGridTables(patch.Heights.data(), Degree, lod, tables_);
  }

  std::int32_t Cells() const { return tables_.Cells; }

  // Grid points (a, 0) .. (a, s): out[b].Y == (float)PatchHeight(a/s, b/s) and
  // out[b].Normal == ComputeNormal((float)(a/s), (float)(b/s)), the quotients formed in double.
  // `out` must hold s + 1 elements.
  void SampleRow(std::int32_t a, GridPoint* out) const { SampleGridRow(tables_, a, out); }

 private:
  GridTables tables_;
};
