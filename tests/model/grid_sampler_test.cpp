// The grid sampler against the literal PatchHeight and ComputeNormal, bit for bit, for every
// degree on several levels of detail and grids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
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
};

template <int D>
Patch<D> MakeGrid(Grid grid) {
  Patch<D> patch;
  UniformRandom random;
  switch (grid) {
    case Grid::Program:
      FillControlGrid(patch, [&] { return random.Next(); });
      break;
    case Grid::NegativeZero:
      patch.Heights.fill(-0.0f);
      break;
    case Grid::WideRange:
      for (float& h : patch.Heights) {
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

template <int D>
void ExpectMatchesReference(const SamplerCase& c) {
  const Patch<D> patch = MakeGrid<D>(c.grid);
  const GridSampler<D> sampler(patch, c.lod);
  const std::int32_t s = c.lod + 1;
  ASSERT_EQ(sampler.Cells(), s);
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

void Dispatch(const SamplerCase& c) {
  switch (c.degree) {
    case 2: return ExpectMatchesReference<2>(c);
    case 3: return ExpectMatchesReference<3>(c);
    case 4: return ExpectMatchesReference<4>(c);
    case 5: return ExpectMatchesReference<5>(c);
    case 10: return ExpectMatchesReference<10>(c);
    case 20: return ExpectMatchesReference<20>(c);
    case 50: return ExpectMatchesReference<50>(c);
    default: FAIL() << "no such degree " << c.degree;
  }
}

std::vector<SamplerCase> AllCases() {
  std::vector<SamplerCase> cases;
  for (const int degree : SupportedDegrees) {
    for (const std::int32_t lod : {0, 1, 2, 7, 40}) {
      cases.push_back({degree, lod, Grid::Program, Coverage::Every});
    }
    // The literal evaluation at degree 20 and 50 is too slow for the whole finest grid.
    cases.push_back(
        {degree, 100, Grid::Program, degree <= 10 ? Coverage::Every : Coverage::Border});
    cases.push_back({degree, 7, Grid::NegativeZero, Coverage::Every});
    cases.push_back({degree, 7, Grid::WideRange, Coverage::Every});
  }
  // Past LOD 10^5 the forward sample reaches 1 before the last grid index: at s = 200000 the
  // normals of indices s - 2, s - 1 and s all look backwards, and s - 3 does not.
  cases.push_back({3, 199999, Grid::Program, Coverage::Edges});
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
                                                    : "Edges");
}

class GridSamplerTest : public ::testing::TestWithParam<SamplerCase> {};

TEST_P(GridSamplerTest, MatchesTheLiteralEvaluationBitForBit) { Dispatch(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, GridSamplerTest, ::testing::ValuesIn(AllCases()), CaseName);

// The test command runs this binary twice, once as it comes and once with the baseline pinned;
// this says which kernels the bit-identity cases above ran with, so that a pin that is ignored
// cannot pass for a checked baseline.
TEST(GridSamplerKernelTest, FollowsThePinAndTheProcessor) {
  const char* pinned = std::getenv("HILLMESH_SAMPLER_KERNEL");
  const bool baseline = pinned != nullptr && std::string(pinned) == "baseline";
#if defined(__x86_64__)
  const bool avx2 = __builtin_cpu_supports("avx2");
#else
  const bool avx2 = false;
#endif
  EXPECT_EQ(ActiveSamplerKernel(),
            baseline || !avx2 ? SamplerKernel::Baseline : SamplerKernel::Avx2);
}

TEST(GridSamplerLimitsTest, RejectsLevelsAndRowsOutsideTheGrid) {
  const Patch<3> patch;
  EXPECT_THROW(GridSampler<3>(patch, -1), std::invalid_argument);
  const GridSampler<3> sampler(patch, 4);
  std::vector<GridPoint> row(6);
  EXPECT_THROW(sampler.SampleRow(-1, row.data()), std::out_of_range);
  EXPECT_THROW(sampler.SampleRow(6, row.data()), std::out_of_range);
  EXPECT_NO_THROW(sampler.SampleRow(5, row.data()));
}

}  // namespace
