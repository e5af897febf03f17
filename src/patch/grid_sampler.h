// Heights and normals of the patch on the regular (s + 1) x (s + 1) grid of a tessellation,
// bit-identical to PatchHeight and ComputeNormal at every grid point but far cheaper: the sum is
// separable, so each factor is computed once and shared. Knows nothing of triangles or vertices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "patch/normals.h"
#include "patch/patch.h"
#include "patch/surface.h"
#include "patch/vectors.h"

struct GridPoint {
  float Y;
  Vec3 Normal;
};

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
template <int Degree>
class GridSampler {
 public:
  GridSampler(const Patch<Degree>& patch, std::int32_t lod)
      : cells_(CheckedCells(lod)), points_(static_cast<std::size_t>(cells_) + 1) {
    const std::size_t m = points_;
    for (int n = 0; n <= N; ++n) {
      binomials_[static_cast<std::size_t>(n)] = Binomial(N, n);
    }
    // H(i, j) * C(N, j), the innermost product of the reference, stored with j fastest.
    std::vector<double> scaled(static_cast<std::size_t>(G * G));
    for (int i = 0; i <= N; ++i) {
      for (int j = 0; j <= N; ++j) {
        scaled[static_cast<std::size_t>(i * G + j)] =
            static_cast<double>(patch.Height(i, j)) * binomials_[static_cast<std::size_t>(j)];
      }
    }

    baseSample_.resize(m);
    forwardSample_.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
      // The very float operations of ComputeNormal, including the backward move at the edge.
      const float c = static_cast<float>(static_cast<double>(k) / static_cast<double>(cells_));
      float base = c;
      float forward = c + NormalStep;
      if (forward >= 1.0f) {
        base -= NormalStep;
        forward -= NormalStep;
      }
      baseSample_[k] = base;
      forwardSample_[k] = forward;
    }

    std::vector<double> values(m);
    std::vector<double> powers(static_cast<std::size_t>(G) * m);
    std::vector<double> complementPowers(static_cast<std::size_t>(G) * m);
    for (int set = 0; set < SetCount; ++set) {
      for (std::size_t k = 0; k < m; ++k) {
        values[k] = set == Exact     ? static_cast<double>(k) / static_cast<double>(cells_)
                    : set == Base    ? static_cast<double>(baseSample_[k])
                                     : static_cast<double>(forwardSample_[k]);
      }
      // x^n and (1 - x)^n with k fastest, so the row sums below run contiguously over k.
      for (int n = 0; n <= N; ++n) {
        double* p = &powers[static_cast<std::size_t>(n) * m];
        double* q = &complementPowers[static_cast<std::size_t>(n) * m];
        for (std::size_t k = 0; k < m; ++k) {
          p[k] = IntegerPower(values[k], n);
          q[k] = IntegerPower(1 - values[k], n);
        }
      }
      BuildRowSums(scaled, powers, complementPowers, rowSums_[set]);
      BuildWeights(powers, complementPowers, weights_[set]);
    }
  }

  std::int32_t Cells() const { return cells_; }

  // Grid points (a, 0) .. (a, s); `out` must hold s + 1 elements.
  void SampleRow(std::int32_t a, GridPoint* out) const {
    if (a < 0 || a > cells_) {
      throw std::out_of_range("GridSampler::SampleRow: row outside the grid");
    }
    const std::size_t m = points_;
    const auto row = static_cast<std::size_t>(a);
    const double* wExact = &weights_[Exact][row * G];
    const double* wBase = &weights_[Base][row * G];
    const double* wForward = &weights_[Forward][row * G];

    // The four sums of one point: its height, and the three sample heights of its normal
    // (base, forward in u, forward in v). Accumulated across the row so that each point's
    // sum keeps the reference's order while neighbouring points share the loads.
    std::vector<double> sums(4 * m, 0.0);
    double* height = &sums[0];
    double* h0 = &sums[m];
    double* h1 = &sums[2 * m];
    double* h2 = &sums[3 * m];
    for (int i = 0; i <= N; ++i) {
      const double* rExact = &rowSums_[Exact][static_cast<std::size_t>(i) * m];
      const double* rBase = &rowSums_[Base][static_cast<std::size_t>(i) * m];
      const double* rForward = &rowSums_[Forward][static_cast<std::size_t>(i) * m];
      const double we = wExact[i];
      const double wb = wBase[i];
      const double wf = wForward[i];
      for (std::size_t b = 0; b < m; ++b) {
        height[b] = we * rExact[b] + height[b];
        h0[b] = wb * rBase[b] + h0[b];
        h1[b] = wf * rBase[b] + h1[b];
        h2[b] = wb * rForward[b] + h2[b];
      }
    }

    const float x0 = baseSample_[row];
    const float x1 = forwardSample_[row];
    for (std::size_t b = 0; b < m; ++b) {
      const float z0 = baseSample_[b];
      const float z2 = forwardSample_[b];
      const Vec3 p0{x0, static_cast<float>(h0[b]), z0};
      const Vec3 p1{x1, static_cast<float>(h1[b]), z0};
      const Vec3 p2{x0, static_cast<float>(h2[b]), z2};
      const Vec3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
      const Vec3 e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
      const Vec3 n = Normalize(CrossProduct(e1, e2));
      out[b] = GridPoint{static_cast<float>(height[b]), Vec3{n.x, -n.y, n.z}};
    }
  }

 private:
  static constexpr int N = Degree;
  static constexpr int G = Degree + 1;
  enum ValueSet { Exact = 0, Base = 1, Forward = 2, SetCount = 3 };

  static std::int32_t CheckedCells(std::int32_t lod) {
    if (lod < 0 || lod == INT32_MAX) {
      throw std::invalid_argument("GridSampler: level of detail outside 0..INT32_MAX - 1");
    }
    return lod + 1;
  }

  // R_i at every value k: row = ov^j * (v^(N-j) * scaled(i, j)) + row, j ascending from 0.0.
  void BuildRowSums(const std::vector<double>& scaled, const std::vector<double>& powers,
                    const std::vector<double>& complementPowers, std::vector<double>& sums) const {
    const std::size_t m = points_;
    sums.assign(static_cast<std::size_t>(G) * m, 0.0);
    for (int i = 0; i <= N; ++i) {
      double* r = &sums[static_cast<std::size_t>(i) * m];
      for (int j = 0; j <= N; ++j) {
        const double s = scaled[static_cast<std::size_t>(i * G + j)];
        const double* p = &powers[static_cast<std::size_t>(N - j) * m];
        const double* q = &complementPowers[static_cast<std::size_t>(j) * m];
        for (std::size_t k = 0; k < m; ++k) {
          const double t = p[k] * s;
          r[k] = q[k] * t + r[k];
        }
      }
    }
  }

  // W_i at every value k: ou^i * (u^(N-i) * C(N, i)), stored with i fastest.
  void BuildWeights(const std::vector<double>& powers, const std::vector<double>& complementPowers,
                    std::vector<double>& weights) const {
    const std::size_t m = points_;
    weights.resize(m * G);
    for (std::size_t k = 0; k < m; ++k) {
      for (int i = 0; i <= N; ++i) {
        weights[k * G + static_cast<std::size_t>(i)] =
            complementPowers[static_cast<std::size_t>(i) * m + k] *
            (powers[static_cast<std::size_t>(N - i) * m + k] *
             binomials_[static_cast<std::size_t>(i)]);
      }
    }
  }

  std::int32_t cells_;
  std::size_t points_;
  double binomials_[G]{};
  std::vector<float> baseSample_;
  std::vector<float> forwardSample_;
  std::vector<double> rowSums_[SetCount];  // [set][i * points + k]
  std::vector<double> weights_[SetCount];  // [set][k * G + i]
};
