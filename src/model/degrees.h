// The degrees the programs are built for, one row per program with the level it starts at and
// whether its rebuilds show their progress in the caption. The one list: each program's row,
// the tools' degree choice, the patch's capacity and the build's program targets all come from
// it (the build compiles and runs tools/degree_table to learn the degrees).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hillmesh {

struct DegreeRow {
  int Degree;
  std::int32_t StartLOD;
  bool ProgressCaption;
};

inline constexpr std::array<DegreeRow, 7> DegreeRows = {{
    {2, 0, false},
    {3, 0, false},
    {4, 0, false},
    {5, 0, false},
    {10, 0, false},
    {20, 20, true},
    {50, 40, true},
}};

// The number of programs. Named so that no loop bound reads DegreeRows.size() inside a template
// argument, which cppcheck cannot parse.
inline constexpr std::size_t DegreeCount = DegreeRows.size();

inline constexpr std::array<int, DegreeCount> SupportedDegrees = [] {
  std::array<int, DegreeCount> degrees{};
  for (std::size_t k = 0; k < DegreeCount; ++k) degrees[k] = DegreeRows[k].Degree;
  return degrees;
}();

// The largest degree of the table: the patch record has room for its control grid.
inline constexpr int MaximumDegree = [] {
  int largest = 0;
  for (const DegreeRow& row : DegreeRows) largest = row.Degree > largest ? row.Degree : largest;
  return largest;
}();

// The row of `degree`; the first row when there is none (check IsSupportedDegree first).
constexpr const DegreeRow& RowOfDegree(int degree) {
  for (const DegreeRow& row : DegreeRows) {
    if (row.Degree == degree) return row;
  }
  return DegreeRows[0];
}

constexpr bool IsSupportedDegree(int degree) {
  for (const DegreeRow& row : DegreeRows) {
    if (row.Degree == degree) return true;
  }
  return false;
}

}  // namespace hillmesh
