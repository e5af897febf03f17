// One measured cell of the cost table: a degree and a level with the times of both evaluations.
// Plain data shared by the measurement and the reports.
#pragma once

#include <cstdint>

namespace hillmesh {

struct CostCell {
  int Degree = 0;
  std::int32_t LOD = 0;
  std::int32_t Triangles = 0;
  double UpdateMs = 0.0;  // median of UpdateRuns runs of the viewers' tessellation
  int UpdateRuns = 0;
  bool LiteralRan = false;  // false: skipped, predicted beyond the budget
  double LiteralMs = 0.0;   // median of LiteralRuns runs, when it ran
  int LiteralRuns = 0;
  double PredictedLiteralMs = 0.0;  // the prediction that decided whether it ran
  bool BytesMatch = false;          // meaningful only when LiteralRan
};

}  // namespace hillmesh
