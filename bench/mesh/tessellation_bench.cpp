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
#include "model/viewer_grid.h"
#include "mesh/tessellate.h"

namespace {

template <int D>
void Sampler(benchmark::State& state) {
  const auto patch = ViewerControlGrid<D>();
  const auto lod = static_cast<std::int32_t>(state.range(0));
  std::vector<GridPoint> row(static_cast<std::size_t>(lod) + 2);
  for (auto _ : state) {
    const GridSampler<D> sampler(patch, lod);
    for (std::int32_t a = 0; a <= lod + 1; ++a) {
      sampler.SampleRow(a, row.data());
      benchmark::DoNotOptimize(row.data());
    }
    benchmark::ClobberMemory();
  }
}

template <int D>
void Literal(benchmark::State& state) {
  const auto patch = ViewerControlGrid<D>();
  const auto lod = static_cast<std::int32_t>(state.range(0));
  const double s = static_cast<double>(lod) + 1.0;
  for (auto _ : state) {
    for (std::int32_t a = 0; a <= lod + 1; ++a) {
      for (std::int32_t b = 0; b <= lod + 1; ++b) {
        const double u = a / s;
        const double v = b / s;
        const GridPoint p{static_cast<float>(PatchHeight(u, v, patch)),
                          ComputeNormal(static_cast<float>(u), static_cast<float>(v), patch)};
        benchmark::DoNotOptimize(p);
      }
    }
  }
}

template <int D>
void Tessellate(benchmark::State& state) {
  const auto patch = ViewerControlGrid<D>();
  const auto lod = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    VertexList list;
    std::int32_t count = 0;
    benchmark::DoNotOptimize(TessellatePatch(patch, lod, list, count, [](std::int32_t) {}));
    benchmark::DoNotOptimize(list.data());
  }
}

template <int D>
void TessellateLiteral(benchmark::State& state) {
  const auto patch = ViewerControlGrid<D>();
  const auto lod = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    VertexList list;
    std::int32_t count = 0;
    benchmark::DoNotOptimize(TessellatePatchLiteral(patch, lod, list, count));
    benchmark::DoNotOptimize(list.data());
  }
}

void Levels(benchmark::internal::Benchmark* b, std::int32_t highest) {
  for (const std::int32_t lod : {0, 10, 40, 100}) {
    if (lod <= highest) {
      b->Arg(lod);
    }
  }
  b->Unit(benchmark::kMicrosecond);
}

#define HILLMESH_GRID_BENCH(D, gridUpTo, listUpTo)                                           \
  BENCHMARK_TEMPLATE(Sampler, D)->Apply([](auto* b) { Levels(b, 100); });                   \
  BENCHMARK_TEMPLATE(Literal, D)->Apply([](auto* b) { Levels(b, gridUpTo); });              \
  BENCHMARK_TEMPLATE(Tessellate, D)->Apply([](auto* b) { Levels(b, 100); });                \
  BENCHMARK_TEMPLATE(TessellateLiteral, D)->Apply([](auto* b) { Levels(b, listUpTo); })

HILLMESH_GRID_BENCH(2, 100, 100);
HILLMESH_GRID_BENCH(3, 100, 100);
HILLMESH_GRID_BENCH(4, 100, 100);
HILLMESH_GRID_BENCH(5, 100, 100);
HILLMESH_GRID_BENCH(10, 100, 100);
// One literal pass at degree 20 takes about 2 s for the LOD 100 grid and for the LOD 40 list;
// at degree 50 about 6 s for the LOD 40 grid and 3 s for the LOD 10 list.
HILLMESH_GRID_BENCH(20, 100, 40);
HILLMESH_GRID_BENCH(50, 40, 10);

}  // namespace

BENCHMARK_MAIN();
