// The tables and the per-row sums of the grid sampler. Every operation here is one the
// reference performs on the same operands in the same order; the speed comes only from sharing
// factors and from running independent grid points side by side.
#include "model/grid_sampler.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "model/normals.h"
#include "model/surface.h"
#include "records/vectors.h"

namespace hillmesh {

// The kernels are built twice on x86-64 Linux, for AVX2 and for the baseline; the tables say
// which set their rows use (FastestSamplerKernel unless a caller names one). Wider vectors
// change nothing in the results: each lane does the scalar IEEE operation, and
// -ffp-contract=off keeps products and sums from fusing. Elsewhere only the baseline is built.
#if defined(__x86_64__) && defined(__linux__) && defined(__has_attribute)
#if __has_attribute(target)
#define HILLMESH_AVX2_KERNELS 1
#endif
#endif

// The kernel bodies are inlined into one function per instruction set.
#define HILLMESH_KERNEL_BODY inline __attribute__((always_inline))

namespace {

// Four doubles side by side. The generic vector type keeps the kernels free of
// instruction-set intrinsics; each lane does exactly what the scalar reference does.
typedef double Lanes __attribute__((vector_size(4 * sizeof(double))));
constexpr std::size_t LaneCount = 4;

// Grid points handled side by side in the kernels; strides are whole blocks.
constexpr std::size_t Block = 16;
constexpr std::size_t BlockLanes = Block / LaneCount;

enum ValueSet { Exact = 0, Base = 1, Forward = 2, SetCount = 3 };

std::uint64_t Bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// R_i at every value k of one set: row = ov^j * (v^(N-j) * scaled(i, j)) + row, j ascending.
HILLMESH_KERNEL_BODY
void AccumulateRowSumsBody(const double* scaled, const double* powers, const double* complements,
                           int degree, std::size_t stride, double* out) {
  for (std::size_t k0 = 0; k0 < stride; k0 += Block) {
    Lanes row[BlockLanes] = {};
    for (int j = 0; j <= degree; ++j) {
      const double s = scaled[j];
      const double* p = powers + static_cast<std::size_t>(degree - j) * stride + k0;
      const double* q = complements + static_cast<std::size_t>(j) * stride + k0;
      for (std::size_t l = 0; l < BlockLanes; ++l) {
        Lanes pl;
        Lanes ql;
        std::memcpy(&pl, p + l * LaneCount, sizeof pl);
        std::memcpy(&ql, q + l * LaneCount, sizeof ql);
        const Lanes term = pl * s;
        row[l] = ql * term + row[l];
      }
    }
    for (std::size_t l = 0; l < BlockLanes; ++l) {
      std::memcpy(out + k0 + l * LaneCount, &row[l], sizeof row[l]);
    }
  }
}

// The four surface sums of every point of one row: its height (Exact u, Exact v) and the
// normal's samples P0 (Base, Base), P1 (Forward, Base), P2 (Base, Forward).
// total = W_i * R_i + total, i ascending; `sums` holds 4 blocks of `stride`.
HILLMESH_KERNEL_BODY
void AccumulateRowHeightsBody(const double* wExact, const double* wBase, const double* wForward,
                              const double* rExact, const double* rBase, const double* rForward,
                              int degree, std::size_t stride, double* sums) {
  // Two lanes of four per sum keep all eight accumulators in registers.
  constexpr std::size_t Step = 2 * LaneCount;
  for (std::size_t b0 = 0; b0 < stride; b0 += Step) {
    Lanes height[2] = {};
    Lanes h0[2] = {};
    Lanes h1[2] = {};
    Lanes h2[2] = {};
    for (std::size_t i = 0; i <= static_cast<std::size_t>(degree); ++i) {
      const double we = wExact[i];
      const double wb = wBase[i];
      const double wf = wForward[i];
      const std::size_t at = i * stride + b0;
      for (std::size_t l = 0; l < 2; ++l) {
        Lanes re;
        Lanes rb;
        Lanes rf;
        std::memcpy(&re, rExact + at + l * LaneCount, sizeof re);
        std::memcpy(&rb, rBase + at + l * LaneCount, sizeof rb);
        std::memcpy(&rf, rForward + at + l * LaneCount, sizeof rf);
        height[l] = we * re + height[l];
        h0[l] = wb * rb + h0[l];
        h1[l] = wf * rb + h1[l];
        h2[l] = wb * rf + h2[l];
      }
    }
    for (std::size_t l = 0; l < 2; ++l) {
      std::memcpy(sums + b0 + l * LaneCount, &height[l], sizeof(Lanes));
      std::memcpy(sums + stride + b0 + l * LaneCount, &h0[l], sizeof(Lanes));
      std::memcpy(sums + 2 * stride + b0 + l * LaneCount, &h1[l], sizeof(Lanes));
      std::memcpy(sums + 3 * stride + b0 + l * LaneCount, &h2[l], sizeof(Lanes));
    }
  }
}

// Heights narrowed to float and the normals, exactly as ComputeNormal forms them from its three
// samples: P0 = (x0, h0, z0), P1 = (x1, h1, z0), P2 = (x0, h2, z2).
HILLMESH_KERNEL_BODY
void FinishRowBody(float x0, float x1, const float* base, const float* forward,
                   const double* height, const double* h0, const double* h1, const double* h2,
                   std::size_t points, GridPoint* out) {
  for (std::size_t b = 0; b < points; ++b) {
    const float z0 = base[b];
    const float z2 = forward[b];
    const Vec3 p0{x0, static_cast<float>(h0[b]), z0};
    const Vec3 p1{x1, static_cast<float>(h1[b]), z0};
    const Vec3 p2{x0, static_cast<float>(h2[b]), z2};
    const Vec3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Vec3 e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    const Vec3 n = Normalize(CrossProduct(e1, e2));
    out[b] = GridPoint{static_cast<float>(height[b]), Vec3{n.x, -n.y, n.z}};
  }
}

// `attributes` is a function attribute list (or nothing): parentheses around it would not parse.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define HILLMESH_KERNEL_SET(prefix, attributes)                                                    \
  attributes void prefix##RowSums(const double* scaled, const double* powers,                      \
                                  const double* complements, int degree, std::size_t stride,       \
                                  double* out) {                                                   \
    AccumulateRowSumsBody(scaled, powers, complements, degree, stride, out);                       \
  }                                                                                                \
  attributes void prefix##RowHeights(                                                              \
      const double* wExact, const double* wBase, const double* wForward, const double* rExact,     \
      const double* rBase, const double* rForward, int degree, std::size_t stride, double* sums) { \
    AccumulateRowHeightsBody(wExact, wBase, wForward, rExact, rBase, rForward, degree, stride,     \
                             sums);                                                                \
  }                                                                                                \
  attributes void prefix##FinishRow(float x0, float x1, const float* base, const float* forward,   \
                                    const double* height, const double* h0, const double* h1,      \
                                    const double* h2, std::size_t points, GridPoint* out) {        \
    FinishRowBody(x0, x1, base, forward, height, h0, h1, h2, points, out);                         \
  }
// NOLINTEND(bugprone-macro-parentheses)

HILLMESH_KERNEL_SET(Baseline, )
#ifdef HILLMESH_AVX2_KERNELS
HILLMESH_KERNEL_SET(Avx2, __attribute__((target("avx2"))))
#endif

struct Kernels {
  SamplerKernel Kind;
  decltype(&BaselineRowSums) RowSums;
  decltype(&BaselineRowHeights) RowHeights;
  decltype(&BaselineFinishRow) FinishRow;
};

constexpr Kernels BaselineKernels{SamplerKernel::Baseline, BaselineRowSums, BaselineRowHeights,
                                  BaselineFinishRow};
#ifdef HILLMESH_AVX2_KERNELS
constexpr Kernels Avx2Kernels{SamplerKernel::Avx2, Avx2RowSums, Avx2RowHeights, Avx2FinishRow};
#endif

bool ProcessorHasAvx2() {
#ifdef HILLMESH_AVX2_KERNELS
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

// The kernels of `kind`, the baseline where this processor cannot run them.
const Kernels& KernelsOf(SamplerKernel kind) {
#ifdef HILLMESH_AVX2_KERNELS
  if (kind == SamplerKernel::Avx2 && ProcessorHasAvx2()) return Avx2Kernels;
#else
  (void)kind;
#endif
  return BaselineKernels;
}

// x^n and (1 - x)^n for n in 0..degree and every value k of every set, laid out
// [set][n * stride + k] (zero in the padding), and from them the weights
// W_i = ou^i * (u^(N-i) * C(N, i)) at [set][k * (degree + 1) + i]. Each distinct argument is
// raised once: the same bits in give the same bits out, and many complements 1 - x recur as
// values of another k.
void BuildPowers(const std::vector<double> (&values)[SetCount],
                 const std::vector<double>& binomials, int degree, std::size_t stride,
                 std::vector<double> (&powers)[SetCount],
                 std::vector<double> (&complements)[SetCount],
                 std::vector<double> (&weights)[SetCount]) {
  const std::size_t g = static_cast<std::size_t>(degree) + 1;
  const std::size_t m = values[0].size();
  std::vector<std::uint64_t> arguments;
  arguments.reserve(2 * static_cast<std::size_t>(SetCount) * m);
  for (const auto& set : values) {
    for (const double x : set) {
      arguments.push_back(Bits(x));
      arguments.push_back(Bits(1 - x));
    }
  }
  std::sort(arguments.begin(), arguments.end());
  arguments.erase(std::unique(arguments.begin(), arguments.end()), arguments.end());

  // pow(x, 0) is 1 for every x (C Annex F), so only n >= 1 is computed.
  std::vector<double> table(arguments.size() * g);
  for (std::size_t u = 0; u < arguments.size(); ++u) {
    double x;
    std::memcpy(&x, &arguments[u], sizeof x);
    table[u * g] = 1.0;
    for (int n = 1; n <= degree; ++n) {
      table[u * g + static_cast<std::size_t>(n)] = IntegerPower(x, n);
    }
  }
  const auto row = [&](double x) {
    const auto at = std::lower_bound(arguments.begin(), arguments.end(), Bits(x));
    return &table[static_cast<std::size_t>(at - arguments.begin()) * g];
  };
  for (int set = 0; set < SetCount; ++set) {
    powers[set].assign(g * stride, 0.0);
    complements[set].assign(g * stride, 0.0);
    weights[set].resize(m * g);
    for (std::size_t k = 0; k < m; ++k) {
      const double* p = row(values[set][k]);
      const double* q = row(1 - values[set][k]);
      for (std::size_t n = 0; n < g; ++n) {
        powers[set][n * stride + k] = p[n];
        complements[set][n * stride + k] = q[n];
      }
      double* w = &weights[set][k * g];
      for (std::size_t i = 0; i < g; ++i) {
        w[i] = q[i] * (p[g - 1 - i] * binomials[i]);
      }
    }
  }
}

}  // namespace

SamplerKernel FastestSamplerKernel() {
  return ProcessorHasAvx2() ? SamplerKernel::Avx2 : SamplerKernel::Baseline;
}

void BuildGridTables(const float* heights, int degree, std::int32_t lod, SamplerKernel kernel,
                     GridTables& t) {
  if (degree < 1) {
    throw std::invalid_argument("BuildGridTables: degree below 1");
  }
  if (lod < 0 || lod > INT32_MAX - 2) {
    throw std::invalid_argument("BuildGridTables: level of detail out of range");
  }
  const int n = degree;
  const std::size_t g = static_cast<std::size_t>(degree) + 1;
  const Kernels& kernels = KernelsOf(kernel);
  t.Degree = degree;
  t.Kernel = kernels.Kind;
  t.Cells = lod + 1;
  t.Points = static_cast<std::size_t>(t.Cells) + 1;
  t.Stride = (t.Points + Block - 1) / Block * Block;
  const std::size_t m = t.Points;
  const double cells = static_cast<double>(t.Cells);

  std::vector<double> binomials(g);
  for (std::size_t k = 0; k < g; ++k) {
    binomials[k] = Binomial(n, static_cast<std::int32_t>(k));
  }
  // H(i, j) * C(N, j), the innermost product of the reference, with j fastest.
  std::vector<double> scaled(g * g);
  for (std::size_t i = 0; i < g; ++i) {
    for (std::size_t j = 0; j < g; ++j) {
      scaled[i * g + j] = static_cast<double>(heights[i + j * g]) * binomials[j];
    }
  }

  t.BaseSample.resize(m);
  t.ForwardSample.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    // The very float operations of ComputeNormal, including the backward move at the edge.
    const float c = static_cast<float>(static_cast<double>(k) / cells);
    float base = c;
    float forward = c + NormalStep;
    if (forward >= 1.0f) {
      base -= NormalStep;
      forward -= NormalStep;
    }
    t.BaseSample[k] = base;
    t.ForwardSample[k] = forward;
  }

  std::vector<double> values[SetCount];
  for (auto& set : values) {
    set.resize(m);
  }
  for (std::size_t k = 0; k < m; ++k) {
    values[Exact][k] = static_cast<double>(k) / cells;
    values[Base][k] = static_cast<double>(t.BaseSample[k]);
    values[Forward][k] = static_cast<double>(t.ForwardSample[k]);
  }
  std::vector<double> powers[SetCount];
  std::vector<double> complements[SetCount];
  BuildPowers(values, binomials, n, t.Stride, powers, complements, t.Weights);

  for (int set = 0; set < SetCount; ++set) {
    t.RowSums[set].assign(g * t.Stride, 0.0);
    for (std::size_t i = 0; i < g; ++i) {
      kernels.RowSums(&scaled[i * g], powers[set].data(), complements[set].data(), n, t.Stride,
                      &t.RowSums[set][i * t.Stride]);
    }
  }
}

void SampleGridRow(const GridTables& t, std::int32_t a, GridPoint* out) {
  if (a < 0 || a > t.Cells) {
    throw std::out_of_range("SampleGridRow: row outside the grid");
  }
  const auto row = static_cast<std::size_t>(a);
  const std::size_t stride = t.Stride;
  std::vector<double> sums(4 * stride);
  const std::size_t g = static_cast<std::size_t>(t.Degree) + 1;
  const Kernels& kernels = KernelsOf(t.Kernel);
  kernels.RowHeights(&t.Weights[Exact][row * g], &t.Weights[Base][row * g],
                     &t.Weights[Forward][row * g], t.RowSums[Exact].data(), t.RowSums[Base].data(),
                     t.RowSums[Forward].data(), t.Degree, stride, sums.data());
  const double* height = &sums[0];
  const double* h0 = &sums[stride];
  const double* h1 = &sums[2 * stride];
  const double* h2 = &sums[3 * stride];

  kernels.FinishRow(t.BaseSample[row], t.ForwardSample[row], t.BaseSample.data(),
                    t.ForwardSample.data(), height, h0, h1, h2, t.Points, out);
}

}  // namespace hillmesh
