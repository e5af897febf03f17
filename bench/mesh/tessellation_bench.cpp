// The grid sampler against the literal evaluation, per degree and level of detail: all heights
// and normals of one grid, and the whole triangle list (on the sampler, and literally with 24
// evaluations per cell). The literal runs only where one pass takes a few seconds at most.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "model/grid_sampler.h"
#include "model/normals.h"
#include "model/patch.h"
#include "model/surface.h"
#include "model/degrees.h"
#include "model/viewer_grid.h"
#include "mesh/tessellate.h"

using namespace hillmesh;

namespace {

// Each benchmark takes the degree and the level as its two arguments.
void Sampler(benchmark::State& state) {
  const Patch patch = ViewerControlGrid(static_cast<int>(state.range(0)));
  const auto lod = static_cast<std::int32_t>(state.range(1));
  std::vector<GridPoint> row(static_cast<std::size_t>(lod) + 2);
  for (auto _ : state) {
    const GridSampler sampler(patch, lod);
    for (std::int32_t a = 0; a <= lod + 1; ++a) {
      sampler.SampleRow(a, row.data());
      benchmark::DoNotOptimize(row.data());
    }
    benchmark::ClobberMemory();
  }
}

void Literal(benchmark::State& state) {
  const Patch patch = ViewerControlGrid(static_cast<int>(state.range(0)));
  const auto lod = static_cast<std::int32_t>(state.range(1));
  const double s = static_cast<double>(lod) + 1.0;
  for (auto _ : state) {
    for (std::int32_t a = 0; a <= lod + 1; ++a) {
      for (std::int32_t b = 0; b <= lod + 1; ++b) {
        const double u = a / s;
        const double v = b / s;
        // Not const: a const value lets the compiler drop the work that made it.
        GridPoint p{static_cast<float>(PatchHeight(u, v, patch)),
                    ComputeNormal(static_cast<float>(u), static_cast<float>(v), patch)};
        benchmark::DoNotOptimize(p);
      }
    }
  }
}

void Tessellate(benchmark::State& state) {
  const Patch patch = ViewerControlGrid(static_cast<int>(state.range(0)));
  const auto lod = static_cast<std::int32_t>(state.range(1));
  for (auto _ : state) {
    VertexList list;
    std::int32_t count = 0;
    benchmark::DoNotOptimize(TessellatePatch(patch, lod, list, count));
    benchmark::DoNotOptimize(list.data());
  }
}

void TessellateLiteral(benchmark::State& state) {
  const Patch patch = ViewerControlGrid(static_cast<int>(state.range(0)));
  const auto lod = static_cast<std::int32_t>(state.range(1));
  for (auto _ : state) {
    VertexList list;
    std::int32_t count = 0;
    benchmark::DoNotOptimize(TessellatePatchLiteral(patch, lod, list, count));
    benchmark::DoNotOptimize(list.data());
  }
}

// The highest level each literal benchmark runs at: one literal pass at degree 20 takes about
// 2 s for the LOD 100 grid and for the LOD 40 list; at degree 50 about 6 s for the LOD 40 grid
// and 3 s for the LOD 10 list.
struct LiteralLimit {
  int Degree;
  std::int32_t GridUpTo;
  std::int32_t ListUpTo;
};
constexpr LiteralLimit LiteralLimits[] = {{20, 100, 40}, {50, 40, 10}};

LiteralLimit LimitOf(int degree) {
  for (const LiteralLimit& limit : LiteralLimits) {
    if (limit.Degree == degree) return limit;
  }
  return {degree, 100, 100};
}

void Register(const char* name, void (*run)(benchmark::State&), std::int32_t highest(int)) {
  auto* b = benchmark::RegisterBenchmark(name, run);
  b->ArgNames({"degree", "lod"});
  for (const int degree : SupportedDegrees) {
    for (const std::int32_t lod : {0, 10, 40, 100}) {
      if (lod <= highest(degree)) b->Args({degree, lod});
    }
  }
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  Register("Sampler", Sampler, [](int) { return std::int32_t{100}; });
  Register("Literal", Literal, [](int d) { return LimitOf(d).GridUpTo; });
  Register("Tessellate", Tessellate, [](int) { return std::int32_t{100}; });
  Register("TessellateLiteral", TessellateLiteral, [](int d) { return LimitOf(d).ListUpTo; });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
