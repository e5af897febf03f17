// The three forms of the cost results: an aligned table with a footer on the byte check, a CSV
// with one row per degree and level, and an SVG line chart. Text only; no files opened here.
#pragma once

#include <string>
#include <vector>

#include "cost_cell.h"

namespace hillmesh {

// Cells where both evaluations ran but their bytes differ.
std::vector<CostCell> Mismatches(const std::vector<CostCell>& cells);

std::string FormatTable(const std::vector<CostCell>& cells, double budgetSeconds);
std::string FormatCsv(const std::vector<CostCell>& cells);
std::string FormatSvg(const std::vector<CostCell>& cells);

}  // namespace hillmesh
