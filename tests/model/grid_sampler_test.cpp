// The grid sampler against the literal PatchHeight and ComputeNormal, bit for bit, for every
// degree on several levels of detail and grids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/grid_sampler.h"
#include "model/normals.h"
#include "model/degrees.h"
#include "model/patch.h"
#include "model/surface.h"
#include "model/uniform_random.h"

namespace hillmesh {

namespace {

enum class Grid {
  Program,       // the fill the programs make
  NegativeZero,  // every height -0.0: the sums must start from +0.0 as the reference's do
  WideRange,     // heights of mixed sign across many magnitudes, some exactly zero
};

enum class Coverage {
  Every,   // every grid point
  Border,  // the border rows in full, and the border columns plus one interior point per row
  Edges,   // the points whose index is 0, 1 or within 3 of s, in both directions
};

struct SamplerCase {
  int degree;
  std::int32_t lod;
  Grid grid;
  Coverage coverage;
  SamplerKernel kernel;
};

bool ProcessorHasAvx2() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// What a sampler asked for `kernel` runs: AVX2 only where the processor has it.
SamplerKernel KernelThatRuns(SamplerKernel kernel) {
  return kernel == SamplerKernel::Avx2 && ProcessorHasAvx2() ? SamplerKernel::Avx2
                                                             : SamplerKernel::Baseline;
}

Patch MakeGrid(int degree, Grid grid) {
  Patch patch(degree);
  UniformRandom random;
  switch (grid) {
    case Grid::Program: FillControlGrid(patch, [&] { return random.Next(); }); break;
    case Grid::NegativeZero: patch.Heights.fill(-0.0f); break;
    case Grid::WideRange:
      for (std::size_t k = 0; k < patch.HeightCount(); ++k) {
        float& h = patch.Heights[k];
        const float r = random.Next();
        const float sign = random.Next() < 0.5f ? -1.0f : 1.0f;
        h = r < 0.1f ? 0.0f : sign * std::ldexp(r, static_cast<int>(random.Next() * 40.0f) - 20);
      }
      break;
  }
  return patch;
}

std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

bool NearEdge(std::int32_t s, std::int32_t k) { return k <= 1 || k >= s - 3; }

bool Covered(Coverage coverage, std::int32_t s, std::int32_t a, std::int32_t b) {
  if (coverage == Coverage::Edges) {
    return NearEdge(s, a) && NearEdge(s, b);
  }
  return coverage == Coverage::Every || a == 0 || a == s || b == 0 || b == s ||
         b == (a * 37) % (s + 1);
}

void ExpectMatchesReference(const SamplerCase& c) {
  const Patch patch = MakeGrid(c.degree, c.grid);
  const GridSampler sampler(patch, c.lod, c.kernel);
  const std::int32_t s = c.lod + 1;
  ASSERT_EQ(sampler.Cells(), s);
  ASSERT_EQ(sampler.Kernel(), KernelThatRuns(c.kernel));
  std::vector<GridPoint> row(static_cast<std::size_t>(s) + 1);
  int mismatches = 0;
  for (std::int32_t a = 0; a <= s; ++a) {
    if (c.coverage == Coverage::Edges && !NearEdge(s, a)) {
      continue;
    }
    sampler.SampleRow(a, row.data());
    for (std::int32_t b = 0; b <= s; ++b) {
      if (!Covered(c.coverage, s, a, b)) {
        continue;
      }
      const double u = static_cast<double>(a) / static_cast<double>(s);
      const double v = static_cast<double>(b) / static_cast<double>(s);
      const float y = static_cast<float>(PatchHeight(u, v, patch));
      const Vec3 n = ComputeNormal(static_cast<float>(u), static_cast<float>(v), patch);
      const GridPoint& got = row[static_cast<std::size_t>(b)];
      const bool sameY = Bits(got.Y) == Bits(y);
      const bool sameNormal = Bits(got.Normal.x) == Bits(n.x) && Bits(got.Normal.y) == Bits(n.y) &&
                              Bits(got.Normal.z) == Bits(n.z);
      if (!sameY || !sameNormal) {
        ADD_FAILURE() << "grid point (" << a << ", " << b << "): Y " << got.Y << " vs " << y
                      << ", normal (" << got.Normal.x << ", " << got.Normal.y << ", "
                      << got.Normal.z << ") vs (" << n.x << ", " << n.y << ", " << n.z << ")";
        ASSERT_LT(++mismatches, 10) << "giving up";
      }
    }
  }
}

// Every case with the baseline kernels and with the AVX2 ones, which the programs run where
// the processor has them.
std::vector<SamplerCase> AllCases() {
  std::vector<SamplerCase> cases;
  for (const SamplerKernel kernel : {SamplerKernel::Avx2, SamplerKernel::Baseline}) {
    for (const int degree : SupportedDegrees) {
      for (const std::int32_t lod : {0, 1, 2, 7, 40}) {
        cases.push_back({degree, lod, Grid::Program, Coverage::Every, kernel});
      }
      // The literal evaluation at degree 20 and 50 is too slow for the whole finest grid.
      cases.push_back(
          {degree, 100, Grid::Program, degree <= 10 ? Coverage::Every : Coverage::Border, kernel});
      cases.push_back({degree, 7, Grid::NegativeZero, Coverage::Every, kernel});
      cases.push_back({degree, 7, Grid::WideRange, Coverage::Every, kernel});
    }
    // Past LOD 10^5 the forward sample reaches 1 before the last grid index: at s = 200000 the
    // normals of indices s - 2, s - 1 and s all look backwards, and s - 3 does not.
    cases.push_back({3, 199999, Grid::Program, Coverage::Edges, kernel});
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<SamplerCase>& info) {
  const char* grid = info.param.grid == Grid::Program        ? "Program"
                     : info.param.grid == Grid::NegativeZero ? "NegativeZero"
                                                             : "WideRange";
  return "Degree" + std::to_string(info.param.degree) + "Lod" + std::to_string(info.param.lod) +
         grid +
         (info.param.coverage == Coverage::Every    ? "Every"
          : info.param.coverage == Coverage::Border ? "Border"
                                                    : "Edges") +
         (info.param.kernel == SamplerKernel::Baseline ? "Baseline" : "");
}

class GridSamplerTest : public ::testing::TestWithParam<SamplerCase> {};

TEST_P(GridSamplerTest, MatchesTheLiteralEvaluationBitForBit) {
  ExpectMatchesReference(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, GridSamplerTest, ::testing::ValuesIn(AllCases()), CaseName);

// Which kernels the bit-identity cases above ran with, so that a baseline asked for but not
// run cannot pass for a checked one, and the programs get AVX2 where the processor has it.
TEST(GridSamplerKernelTest, RunsTheKernelsAskedForAndTheFastestByDefault) {
  const Patch patch = MakeGrid(3, Grid::Program);
  const SamplerKernel fastest = ProcessorHasAvx2() ? SamplerKernel::Avx2 : SamplerKernel::Baseline;
  EXPECT_EQ(FastestSamplerKernel(), fastest);
  EXPECT_EQ(GridSampler(patch, 4).Kernel(), fastest);
  EXPECT_EQ(GridSampler(patch, 4, SamplerKernel::Baseline).Kernel(), SamplerKernel::Baseline);
  EXPECT_EQ(GridSampler(patch, 4, SamplerKernel::Avx2).Kernel(), fastest);
}

TEST(GridSamplerLimitsTest, RejectsLevelsAndRowsOutsideTheGrid) {
  const Patch patch(3);
  EXPECT_THROW(GridSampler(patch, -1), std::invalid_argument);
  const GridSampler sampler(patch, 4);
  std::vector<GridPoint> row(6);
  EXPECT_THROW(sampler.SampleRow(-1, row.data()), std::out_of_range);
  EXPECT_THROW(sampler.SampleRow(6, row.data()), std::out_of_range);
  EXPECT_NO_THROW(sampler.SampleRow(5, row.data()));
}

}  // namespace

}  // namespace hillmesh
