// The cost tool's reports from hand-made cells: the table's footer counts with the right
// number of "cell" and makes no claim about bytes that no cell compared; the chart marks and
// names the skipped cells and shows the low degrees apart, each named at its line's end.
#include <gtest/gtest.h>

#include <map>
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

CostCell Cell(int degree, std::int32_t lod, double updateMs, bool ran, double literalMs) {
  CostCell c;
  c.Degree = degree;
  c.LOD = lod;
  c.Triangles = 2 * (lod + 1) * (lod + 1);
  c.UpdateMs = updateMs;
  c.UpdateRuns = 5;
  c.LiteralRan = ran;
  c.LiteralMs = ran ? literalMs : 0.0;
  c.LiteralRuns = ran ? 5 : 0;
  c.PredictedLiteralMs = literalMs;
  c.BytesMatch = ran;
  return c;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// The chart's plot spans x 90 to 650 and y 450 (its lowest decade) to 50 (its highest).
TEST(CostChart, MarksEachSkippedCellAtItsPredictedTimeAndNamesIt) {
  // Times 1 ms to 1000 ms: three decades; levels 0 to 10.
  const std::vector<CostCell> cells = {
      Cell(3, 0, 1.0, true, 10.0),      Cell(3, 10, 2.0, true, 100.0),
      Cell(50, 0, 1.5, true, 100.0),    Cell(50, 5, 2.5, false, 316.227766),
      Cell(50, 10, 3.0, false, 1000.0),
  };
  const std::string svg = FormatSvg(cells);
  // Two crosses on the chart, one in the legend.
  EXPECT_EQ(Count(svg, "class=\"skipped\""), 3u) << svg;
  // Centred on (650, 50): level 10 at the right edge, 1000 ms on the top decade; level 5 in
  // the middle at 2.5 decades.
  EXPECT_NE(svg.find("d=\"M646.00 46.00L654.00 54.00M646.00 54.00L654.00 46.00\""),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("d=\"M366.00 112.67L374.00 120.67"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">degree 50, LOD 5, 10<"), std::string::npos) << svg;
  EXPECT_EQ(svg.find(">degree 3, LOD"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">literal skipped"), std::string::npos) << svg;
  // Without a skipped cell, no cross and no such entry.
  const std::string none = FormatSvg({cells[0], cells[1]});
  EXPECT_EQ(none.find("skipped"), std::string::npos) << none;
}

// The y of each end label in the panel, by degree.
std::map<int, double> EndLabels(const std::string& svg) {
  std::map<int, double> labels;
  const std::string mark = "class=\"end-label\"";
  for (std::size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1)) {
    const std::size_t start = svg.rfind("<text", at);
    const std::size_t y = svg.find("y=\"", start) + 3;
    const std::size_t name = svg.find(">degree ", at) + 8;
    labels[std::stoi(svg.substr(name))] = std::stod(svg.substr(y));
  }
  return labels;
}

TEST(CostChart, ShowsTheLowDegreesApartInAPanelNamedAtTheirEnds) {
  // Degrees 2 to 5 within 3 % of one another at level 10, far apart at level 0; 10 and 50
  // are on the chart only.
  std::vector<CostCell> cells;
  const std::map<int, std::pair<double, double>> times = {{2, {1.0, 2.0}},  {3, {1.1, 2.02}},
                                                          {4, {1.2, 2.04}}, {5, {1.5, 2.06}},
                                                          {10, {3.0, 5.0}}, {50, {9.0, 20.0}}};
  for (const auto& [degree, ms] : times) {
    cells.push_back(Cell(degree, 0, ms.first, true, 10.0));
    cells.push_back(Cell(degree, 10, ms.second, true, 100.0));
  }
  const std::string svg = FormatSvg(cells);
  EXPECT_EQ(Count(svg, "class=\"update\""), 6u);
  EXPECT_EQ(Count(svg, "class=\"relative\""), 4u);
  for (const int degree : {2, 3, 4, 5}) {
    EXPECT_NE(svg.find("class=\"relative\" data-degree=\"" + std::to_string(degree) + "\""),
              std::string::npos)
        << degree;
  }
  EXPECT_NE(svg.find(">degrees 2 to 5 apart: update time relative to degree 2<"),
            std::string::npos);
  // Ratios 1 to 1.5 over the panel's 160 pixels from y 705 up: degree 2 stays at 705 all the
  // way; the ends at level 10 (1, 1.01, 1.02, 1.03) lie 3.2 pixels apart, their names at
  // least 14 apart, in the lines' order, the lowest as near its line as there is room for.
  EXPECT_NE(svg.find("points=\"90.00,705.00 650.00,705.00 \""), std::string::npos) << svg;
  const std::map<int, double> labels = EndLabels(svg);
  ASSERT_EQ(labels.size(), 4u) << svg;
  EXPECT_DOUBLE_EQ(labels.at(2), 705.0 + 4.0);
  for (const int degree : {3, 4, 5}) {
    EXPECT_GE(labels.at(degree - 1) - labels.at(degree), 14.0) << degree;
  }
}

}  // namespace

}  // namespace hillmesh
