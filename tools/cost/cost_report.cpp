// Text forms of the cost results. The chart is hand-written SVG: one polyline per degree and
// evaluation on a log-scaled time axis, decade grid lines, labelled axes and a legend.
#include "cost_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

namespace hillmesh {

namespace {

// Turns the measured cells into a table, a CSV or an SVG chart, each built in memory and returned
// as one string. The table and the CSV keep the order of the cells they are given, while the chart
// groups them by degree. A cell whose literal evaluation was skipped still appears in all three
// through its update time, so each form has to test LiteralRan before using the literal figures.
// Numbers pass through Format, which takes a printf format for exactly one double and cuts the
// text at 63 characters.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Four significant digits, but never an exponent for the large values of slow cells.
std::string Number(double value) { return Format(value >= 1000.0 ? "%.0f" : "%.4g", value); }

// Pads to `width`, numbers to the right.
std::string Cell(const std::string& text, std::size_t width) {
  // The comparison comes first because the sizes are unsigned: width - text.size() would wrap to a
  // huge count for text longer than the column.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// "1 cell", "2 cells".
std::string Cells(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " cell" : " cells");
}

}  // namespace

std::vector<CostCell> Mismatches(const std::vector<CostCell>& cells) {
  std::vector<CostCell> bad;
  for (const CostCell& c : cells) {
    // BytesMatch is false by default, so without the LiteralRan test every skipped cell would
    // count as a mismatch.
    if (c.LiteralRan && !c.BytesMatch) bad.push_back(c);
  }
  return bad;
}

std::string FormatTable(const std::vector<CostCell>& cells, double budgetSeconds) {
  const std::vector<std::string> heads = {"degree", "LOD",        "triangles", "update ms",
                                          "runs",   "literal ms", "runs",      "literal/update"};
  // All rows are turned into text before any is printed, since a column's width depends on its
  // longest entry.
  std::vector<std::vector<std::string>> rows;
  std::size_t both = 0;
  std::size_t skipped = 0;
  for (const CostCell& c : cells) {
    std::vector<std::string> row = {std::to_string(c.Degree), std::to_string(c.LOD),
                                    std::to_string(c.Triangles), Number(c.UpdateMs),
                                    std::to_string(c.UpdateRuns)};
    if (c.LiteralRan) {
      ++both;
      row.push_back(Number(c.LiteralMs));
      row.push_back(std::to_string(c.LiteralRuns));
      // An update of 2 ms and a literal run of 50 ms give 25. An update time of zero gives "-" in
      // place of a division by zero.
      row.push_back(c.UpdateMs > 0.0 ? Number(c.LiteralMs / c.UpdateMs) : "-");
      // Joined to the ratio rather than added as a ninth entry, so the row still fits the eight
      // headings.
      if (!c.BytesMatch) row.back() += " MISMATCH";
    } else {
      ++skipped;
      // Three fillers stand for the time, the runs and the ratio, keeping skipped rows as long as
      // the others.
      row.insert(row.end(), {"skipped", "-", "-"});
    }
    rows.push_back(row);
  }
  std::vector<std::size_t> widths;
  for (const std::string& h : heads) widths.push_back(h.size());
  for (const auto& row : rows) {
    // `widths` has one entry per heading, so a row longer than `heads` would index past its end. A
    // new column needs a heading as well as a value in both branches above.
    for (std::size_t k = 0; k < row.size(); ++k) widths[k] = std::max(widths[k], row[k].size());
  }
  std::string out;
  auto line = [&](const std::vector<std::string>& row) {
    for (std::size_t k = 0; k < row.size(); ++k)
      out += (k == 0 ? "" : "  ") + Cell(row[k], widths[k]);
    out += '\n';
  };
  line(heads);
  for (const auto& row : rows) line(row);

  const std::size_t bad = Mismatches(cells).size();
  out += '\n';
  // Has to be tested before `bad`: when nothing was compared, `bad` is zero as well, and the
  // footer would claim identical bytes.
  if (both == 0) {
    out += "Bytes: no cell ran both evaluations.\n";
  } else if (bad == 0) {
    out += std::string("Bytes: both evaluations give identical bytes in ") +
           (both == 1 ? "the " : "all ") + Cells(both) + " where both ran.\n";
  } else {
    out +=
        "Bytes: MISMATCH in " + std::to_string(bad) + " of " + Cells(both) + " where both ran.\n";
  }
  out += "Skipped: " + Cells(skipped) + " whose literal evaluation was predicted to take more" +
         " than " + Number(budgetSeconds) + " s.\n";
  out += "Times: median milliseconds per tessellation into a triangle list, no device.\n";
  return out;
}

std::string FormatCsv(const std::vector<CostCell>& cells) {
  std::string out =
      "degree,lod,triangles,update_ms,update_runs,literal_ms,literal_runs,literal_predicted_ms,"
      "bytes_match\n";
  for (const CostCell& c : cells) {
    // The fields follow the header line above, nine per row, so a change to either needs the same
    // change in the other. Times get nine significant digits here, against four in the table.
    out += std::to_string(c.Degree) + "," + std::to_string(c.LOD) + "," +
           std::to_string(c.Triangles) + "," + Format("%.9g", c.UpdateMs) + "," +
           std::to_string(c.UpdateRuns) + ",";
    if (c.LiteralRan) {
      out += Format("%.9g", c.LiteralMs) + "," + std::to_string(c.LiteralRuns) + ",";
    } else {
      // Fills both the literal_ms and literal_runs columns, so later fields stay in place. Readers
      // of the CSV must expect a word in a column that otherwise holds numbers.
      out += "skipped,0,";
    }
    // The prediction is written for cells that ran as well, so it can be set against the measured
    // time.
    out += Format("%.9g", c.PredictedLiteralMs) + "," +
           (c.LiteralRan ? (c.BytesMatch ? "yes" : "no") : "-") + "\n";
  }
  return out;
}

namespace {

// The margins leave a plot area 860 - 90 - 200 = 570 wide and 540 - 50 - 70 = 420 high.
constexpr double Width = 860.0;
constexpr double Height = 540.0;
constexpr double Left = 90.0;
constexpr double Right = 200.0;  // room for the legend
constexpr double Top = 50.0;
constexpr double Bottom = 70.0;

// Eight colours; a ninth degree starts again with the first.
constexpr std::string_view Palette[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728",
                                        "#9467bd", "#8c564b", "#e377c2", "#7f7f7f"};

std::string Coord(double value) { return Format("%.2f", value); }

}  // namespace

std::string FormatSvg(const std::vector<CostCell>& cells) {
  // These starting values stand when there are no cells: levels 0 to 1 and times of 1 ms, which
  // still give usable axes.
  double minLOD = 0.0;
  double maxLOD = 1.0;
  double minMs = 1.0;
  double maxMs = 1.0;
  bool first = true;
  std::map<int, std::vector<const CostCell*>> byDegree;
  for (const CostCell& c : cells) {
    byDegree[c.Degree].push_back(&c);
    const double lod = c.LOD;
    // The first cell replaces the defaults, so that they do not stretch the range: levels 10 to 40
    // should not start at 0.
    if (first) {
      minLOD = maxLOD = lod;
      minMs = maxMs = c.UpdateMs;
      first = false;
    }
    minLOD = std::min(minLOD, lod);
    maxLOD = std::max(maxLOD, lod);
    // A skipped cell offers its update time twice, which keeps its unset literal time out of the
    // range.
    for (const double ms : {c.UpdateMs, c.LiteralRan ? c.LiteralMs : c.UpdateMs}) {
      if (ms > 0.0) {
        minMs = std::min(minMs, ms);
        maxMs = std::max(maxMs, ms);
      }
    }
  }
  // With a single level the span would be zero and x would divide by it. Level 20 alone gives the
  // range 20 to 21, with its point on the left edge.
  if (maxLOD <= minLOD) maxLOD = minLOD + 1.0;
  // Whole decades, so that every tick is a power of ten.
  const double lowDecade = std::floor(std::log10(std::max(minMs, 1e-9)));
  // Times from 0.03 to 45 ms have logarithms of about -1.52 and 1.65, so the axis runs from decade
  // -2 to 2, that is 0.01 to 100 ms.
  double highDecade = std::ceil(std::log10(std::max(maxMs, 1e-9)));
  // Happens when all times equal one power of ten: at exactly 10 ms both decades are 1, and y
  // would divide by zero.
  if (highDecade <= lowDecade) highDecade = lowDecade + 1.0;

  const double plotW = Width - Left - Right;
  const double plotH = Height - Top - Bottom;
  // With levels 0 to 100, level 40 lies at 90 + 0.4 * 570 = 318.
  auto x = [&](double lod) { return Left + (lod - minLOD) / (maxLOD - minLOD) * plotW; };
  // SVG's y grows downwards, so the height is subtracted from the bottom edge. On an axis of
  // decades -2 to 2, 1 ms lies halfway up, at 50 + 420 - 210 = 260. The floor of 1e-9 keeps log10
  // away from zero.
  auto y = [&](double ms) {
    const double d = std::log10(std::max(ms, 1e-9));
    return Top + plotH - (d - lowDecade) / (highDecade - lowDecade) * plotH;
  };

  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coord(Width) + "\" height=\"" +
         Coord(Height) + "\" viewBox=\"0 0 " + Coord(Width) + " " + Coord(Height) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  // An SVG has no background of its own, so this paints one. It must come first, as later elements
  // are drawn over earlier ones.
  svg += "<rect x=\"0\" y=\"0\" width=\"" + Coord(Width) + "\" height=\"" + Coord(Height) +
         "\" fill=\"white\"/>\n";
  svg += "<text x=\"" + Coord(Left + plotW / 2) + "\" y=\"28\" text-anchor=\"middle\" " +
         "font-size=\"16\">hillmesh geometry update time by level of detail</text>\n";

  // Axes, decade grid lines and level ticks.
  svg += "<g stroke=\"#000\" fill=\"none\">\n";
  svg += "<line x1=\"" + Coord(Left) + "\" y1=\"" + Coord(Top + plotH) + "\" x2=\"" +
         Coord(Left + plotW) + "\" y2=\"" + Coord(Top + plotH) + "\"/>\n";
  svg += "<line x1=\"" + Coord(Left) + "\" y1=\"" + Coord(Top) + "\" x2=\"" + Coord(Left) +
         "\" y2=\"" + Coord(Top + plotH) + "\"/>\n";
  svg += "</g>\n";
  svg += "<g>\n";
  // Both end decades get a line. The grid is written before the curves so that it lies beneath
  // them.
  for (int decade = static_cast<int>(lowDecade); decade <= static_cast<int>(highDecade); ++decade) {
    const double d = decade;
    const double py = y(std::pow(10.0, d));
    svg += "<line x1=\"" + Coord(Left) + "\" y1=\"" + Coord(py) + "\" x2=\"" + Coord(Left + plotW) +
           "\" y2=\"" + Coord(py) + "\" stroke=\"#ddd\"/>\n";
    svg += "<text x=\"" + Coord(Left - 8) + "\" y=\"" + Coord(py + 4) + "\" text-anchor=\"end\">" +
           Format("%g", std::pow(10.0, d)) + "</text>\n";
  }
  // Gathers the levels of all degrees and removes repeats, so a level measured for several degrees
  // gets one tick and one label.
  std::vector<std::int32_t> lods;
  for (const CostCell& c : cells) lods.push_back(c.LOD);
  std::sort(lods.begin(), lods.end());
  lods.erase(std::unique(lods.begin(), lods.end()), lods.end());
  for (const std::int32_t lod : lods) {
    const double px = x(lod);
    svg += "<line x1=\"" + Coord(px) + "\" y1=\"" + Coord(Top + plotH) + "\" x2=\"" + Coord(px) +
           "\" y2=\"" + Coord(Top + plotH + 5) + "\" stroke=\"#000\"/>\n";
    svg += "<text x=\"" + Coord(px) + "\" y=\"" + Coord(Top + plotH + 20) +
           "\" text-anchor=\"middle\">" + std::to_string(lod) + "</text>\n";
  }
  svg += "</g>\n";
  svg += "<text x=\"" + Coord(Left + plotW / 2) + "\" y=\"" + Coord(Height - 20) +
         "\" text-anchor=\"middle\">level of detail (LOD)</text>\n";
  // The rotation centre is the text's own anchor point, so the label turns in place.
  svg += "<text x=\"22\" y=\"" + Coord(Top + plotH / 2) + "\" text-anchor=\"middle\" " +
         "transform=\"rotate(-90 22 " + Coord(Top + plotH / 2) +
         ")\">update time (ms, log scale)</text>\n";

  // One solid line per degree, and a dashed one where the literal evaluation ran.
  std::size_t colour = 0;
  // Moves down as each legend entry is written, so the legend grows with the number of degrees.
  double legendY = Top + 10;
  const double legendX = Left + plotW + 20;
  // The map yields degrees in ascending order, which fixes both the colours and the order of the
  // legend.
  for (const auto& [degree, list] : byDegree) {
    const std::string_view stroke = Palette[colour++ % std::size(Palette)];
    std::string solid;
    std::string dashed;
    for (const CostCell* c : list) {
      // Points are joined in the order of the cells, so the levels of a degree should arrive
      // ascending, as MeasureDegree appends them for a sorted list.
      solid += Coord(x(c->LOD)) + "," + Coord(y(c->UpdateMs)) + " ";
      if (c->LiteralRan) dashed += Coord(x(c->LOD)) + "," + Coord(y(c->LiteralMs)) + " ";
    }
    svg += "<g class=\"degree\" data-degree=\"" + std::to_string(degree) + "\">\n";
    svg += "<polyline class=\"update\" fill=\"none\" stroke=\"" + std::string(stroke) +
           "\" stroke-width=\"2\" points=\"" + solid + "\"/>\n";
    if (!dashed.empty()) {
      svg += "<polyline class=\"literal\" fill=\"none\" stroke=\"" + std::string(stroke) +
             "\" stroke-width=\"2\" stroke-dasharray=\"6 4\" points=\"" + dashed + "\"/>\n";
    }
    // With only one level the polyline has no segment to draw, and the dot is what shows the
    // measurement.
    for (const CostCell* c : list) {
      svg += "<circle cx=\"" + Coord(x(c->LOD)) + "\" cy=\"" + Coord(y(c->UpdateMs)) +
             "\" r=\"3\" fill=\"" + std::string(stroke) + "\"/>\n";
    }
    svg += "</g>\n";
    svg += "<line x1=\"" + Coord(legendX) + "\" y1=\"" + Coord(legendY) + "\" x2=\"" +
           Coord(legendX + 30) + "\" y2=\"" + Coord(legendY) + "\" stroke=\"" +
           std::string(stroke) + "\" stroke-width=\"2\"/>\n";
    svg += "<text x=\"" + Coord(legendX + 38) + "\" y=\"" + Coord(legendY + 4) + "\">degree " +
           std::to_string(degree) + "</text>\n";
    legendY += 20;
  }
  // Two black samples after a small gap explain solid against dashed, which holds for every
  // colour.
  legendY += 10;
  svg += "<line x1=\"" + Coord(legendX) + "\" y1=\"" + Coord(legendY) + "\" x2=\"" +
         Coord(legendX + 30) + "\" y2=\"" + Coord(legendY) +
         "\" stroke=\"#000\" stroke-width=\"2\"/>\n";
  svg += "<text x=\"" + Coord(legendX + 38) + "\" y=\"" + Coord(legendY + 4) +
         "\">viewer update</text>\n";
  legendY += 20;
  svg += "<line x1=\"" + Coord(legendX) + "\" y1=\"" + Coord(legendY) + "\" x2=\"" +
         Coord(legendX + 30) + "\" y2=\"" + Coord(legendY) +
         "\" stroke=\"#000\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n";
  svg += "<text x=\"" + Coord(legendX + 38) + "\" y=\"" + Coord(legendY + 4) +
         "\">literal per corner</text>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace hillmesh
