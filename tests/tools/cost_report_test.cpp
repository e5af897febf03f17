// The footer of the cost tool's table, from hand-made cells: counts with the right number of
// "cell" and no claim about bytes that no cell compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/cost/cost_report.h"

namespace hillmesh {

namespace {

// A cell where both evaluations ran. Only `match` varies, since the footer's byte line depends on
// it; the times are arbitrary.
CostCell Ran(bool match) {
  CostCell c;
  c.Degree = 3;
  c.Triangles = 2;
  c.UpdateMs = 1.0;
  c.UpdateRuns = 5;
  c.LiteralRan = true;
  c.LiteralMs = 2.0;
  c.LiteralRuns = 5;
  c.BytesMatch = match;
  return c;
}

// LiteralRan, the literal times and BytesMatch keep their defaults. The footer must count such a
// cell as skipped and leave it out of the byte comparison.
CostCell Skipped() {
  CostCell c;
  c.Degree = 50;
  c.Triangles = 2;
  c.UpdateMs = 1.0;
  c.UpdateRuns = 5;
  return c;
}

// Bytes and SkippedLine are pieces of the table's text, so a row may give just the start of a
// line.
struct FooterCase {
  const char* Name;
  std::vector<CostCell> Cells;
  const char* Bytes;
  const char* SkippedLine;
};

TEST(CostTable, FooterCountsCellsInTheSingularAndThePlural) {
  const FooterCase cases[] = {
      {"one that ran",
       {Ran(true)},
       "Bytes: both evaluations give identical bytes in the 1 cell where both ran.\n",
       "Skipped: 0 cells whose literal evaluation was predicted to take more than 10 s.\n"},
      {"two that ran, one skipped",
       {Ran(true), Skipped(), Ran(true)},
       "Bytes: both evaluations give identical bytes in all 2 cells where both ran.\n",
       "Skipped: 1 cell whose literal evaluation was predicted to take more than 10 s.\n"},
      {"one that differs",
       {Ran(false)},
       "Bytes: MISMATCH in 1 of 1 cell where both ran.\n",
       "Skipped: 0 cells"},
      {"one of two differs",
       {Ran(true), Ran(false)},
       "Bytes: MISMATCH in 1 of 2 cells where both ran.\n",
       "Skipped: 0 cells"},
      {"none ran",
       {Skipped(), Skipped()},
       "Bytes: no cell ran both evaluations.\n",
       "Skipped: 2 cells whose"},
  };
  for (const FooterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The 10.0 is the budget that the footer prints as "10 s".
    const std::string table = FormatTable(c.Cells, 10.0);
    EXPECT_NE(table.find(c.Bytes), std::string::npos) << table;
    EXPECT_NE(table.find(c.SkippedLine), std::string::npos) << table;
    // Catches a plural after a count of one anywhere in the table. The leading space matters:
    // without it "11 cells" would match as well.
    EXPECT_EQ(table.find(" 1 cells"), std::string::npos) << table;
  }
}

}  // namespace

}  // namespace hillmesh
