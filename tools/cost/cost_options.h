// The command line of hillmesh-cost: which levels to measure, the time allowed for the literal
// evaluation, and where to write the CSV and the chart. Parses and checks only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hillmesh {

struct CostOptions {
  std::vector<std::int32_t> LODs{0, 10, 20, 40, 100};  // ascending, no repeats
  double ReferenceBudget = 10.0;                       // seconds per cell, literal evaluation
  std::string CsvPath;                                 // empty: none; "-": standard output
  std::string PlotPath;                                // empty: none; "-": standard output
  bool Help = false;
  bool Version = false;
};

inline constexpr std::int32_t MaxCostLOD = 1000;
// The file name that means standard output.
inline constexpr const char* StandardOutput = "-";

// Throws UsageError with a message naming the argument.
CostOptions ParseCostOptions(int argc, char** argv);

std::string CostUsage();

}  // namespace hillmesh
