// Times the two tessellations of one degree over a list of levels: the one the viewers run and
// the literal per-corner evaluation, and compares their bytes. The literal one is predicted from
// its previous, smaller run (or a level-0 run) and skipped when it would overrun the budget.
// No device, no output: the caller reports.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cost_cell.h"
#include "model/patch.h"
#include "model/viewer_grid.h"
#include "mesh/tessellate.h"

namespace hillmesh {

struct MeasureLimits {
  double BudgetSeconds = 10.0;  // per cell, literal evaluation
  int MinRuns = 5;              // a median of at least this many runs ...
  double MinSeconds = 0.2;      // ... and of at least this much time, where it is cheap
  int MaxRuns = 1000;
  double LiteralRepeatSeconds = 1.0;  // repeat the literal one only while this stays cheap
};

namespace cost_detail {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `once` (which fills a fresh list) repeatedly; keeps the last list and count.
// Each run's time covers the tessellation only, not freeing the previous list.
// more(runs, total seconds, last seconds) says whether to run again.
template <class Once, class More>
std::vector<double> TimeRuns(Once&& once, VertexList& kept, std::int32_t& count, More&& more) {
  std::vector<double> times;
  double total = 0.0;
  do {
    VertexList list;
    std::int32_t triangles = 0;
    const auto start = std::chrono::steady_clock::now();
    once(list, triangles);
    const double seconds = SecondsSince(start);
    times.push_back(seconds);
    total += seconds;
    kept.swap(list);
    count = triangles;
  } while (more(static_cast<int>(times.size()), total, times.back()));
  return times;
}

}  // namespace cost_detail

// Appends one cell per level to `cells`; calls progress(lod) before each level.
template <class Progress>
void MeasureDegree(int degree, const std::vector<std::int32_t>& lods, const MeasureLimits& limits,
                   std::vector<CostCell>& cells, Progress&& progress) {
  using namespace cost_detail;
  const Patch patch = ViewerControlGrid(degree);
  auto viewer = [&](std::int32_t lod) {
    return [&patch, lod](VertexList& list, std::int32_t& count) {
      TessellatePatch(patch, lod, list, count);
    };
  };
  auto literal = [&](std::int32_t lod) {
    return [&patch, lod](VertexList& list, std::int32_t& count) {
      TessellatePatchLiteral(patch, lod, list, count);
    };
  };
  auto moreViewer = [&limits](int runs, double total, double) {
    return runs < limits.MaxRuns && (runs < limits.MinRuns || total < limits.MinSeconds);
  };
  auto moreLiteral = [&limits](int runs, double total, double last) {
    const double allowed = std::min(limits.BudgetSeconds, limits.LiteralRepeatSeconds);
    return runs < limits.MinRuns && total + last <= allowed;
  };

  // Seconds per cell of the literal evaluation, from its latest run; its cost is quadratic
  // in the number of cells per side and fixed by the degree otherwise.
  double literalPerCell = -1.0;
  for (const std::int32_t lod : lods) {
    progress(lod);
    const double cellsInGrid = static_cast<double>(lod + 1) * static_cast<double>(lod + 1);
    CostCell cell;
    cell.Degree = degree;
    cell.LOD = lod;
    VertexList fast;
    const std::vector<double> fastTimes = TimeRuns(viewer(lod), fast, cell.Triangles, moreViewer);
    cell.UpdateMs = Median(fastTimes) * 1000.0;
    cell.UpdateRuns = static_cast<int>(fastTimes.size());

    if (literalPerCell < 0.0) {
      VertexList scratch;
      std::int32_t count = 0;
      const auto start = std::chrono::steady_clock::now();
      literal(0)(scratch, count);
      literalPerCell = SecondsSince(start);
    }
    cell.PredictedLiteralMs = literalPerCell * cellsInGrid * 1000.0;
    if (cell.PredictedLiteralMs <= limits.BudgetSeconds * 1000.0) {
      VertexList slow;
      std::int32_t slowTriangles = 0;
      const std::vector<double> slowTimes =
          TimeRuns(literal(lod), slow, slowTriangles, moreLiteral);
      cell.LiteralRan = true;
      cell.LiteralMs = Median(slowTimes) * 1000.0;
      cell.LiteralRuns = static_cast<int>(slowTimes.size());
      cell.BytesMatch = slowTriangles == cell.Triangles && slow.size() == fast.size() &&
                        (fast.empty() || std::memcmp(slow.data(), fast.data(),
                                                     fast.size() * sizeof(PatchVertex)) == 0);
      literalPerCell = cell.LiteralMs / 1000.0 / cellsInGrid;
    }
    cells.push_back(cell);
  }
}

}  // namespace hillmesh
