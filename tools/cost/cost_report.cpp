// Text forms of the cost results. The chart is hand-written SVG: one polyline per degree and
// evaluation on a log-scaled time axis, a cross at the predicted time of each skipped cell,
// decade grid lines, labelled axes and a legend that names the skipped cells; under it a panel
// of the low degrees' update times against the lowest's, each line named at its end.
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

constexpr double Width = 900.0;
constexpr double Left = 90.0;
constexpr double Right = 250.0;  // room for the legend
constexpr double Top = 50.0;
constexpr double PlotHeight = 400.0;
// The panel under the chart: its title, then its own plot over the same levels.
constexpr double PanelTop = Top + PlotHeight + 95.0;
constexpr double PanelHeight = 160.0;
constexpr double Height = PanelTop + PanelHeight + 65.0;
constexpr double PlotWidth = Width - Left - Right;

// The low degrees cost nearly the same (within a factor of 1.5 of one another), so their lines
// lie on top of each other on the chart's decades: the panel shows them apart.
constexpr int PanelDegreesUpTo = 5;
// End labels closer than this are pushed apart.
constexpr double LabelSpacing = 14.0;

// Eight colours; a ninth degree starts again with the first.
constexpr std::string_view Palette[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728",
                                        "#9467bd", "#8c564b", "#e377c2", "#7f7f7f"};

std::string Coord(double value) { return Format("%.2f", value); }

std::string Line(double x1, double y1, double x2, double y2, const std::string& style) {
  return "<line x1=\"" + Coord(x1) + "\" y1=\"" + Coord(y1) + "\" x2=\"" + Coord(x2) + "\" y2=\"" +
         Coord(y2) + "\" " + style + "/>\n";
}

std::string Text(double x, double y, const std::string& style, const std::string& text) {
  return "<text x=\"" + Coord(x) + "\" y=\"" + Coord(y) + "\"" +
         (style.empty() ? "" : " " + style) + ">" + text + "</text>\n";
}

std::string Stroke(std::string_view colour) {
  return "stroke=\"" + std::string(colour) + "\" stroke-width=\"2\"";
}

// A cross: a cell whose literal evaluation was skipped, at its predicted time.
std::string Cross(double x, double y, std::string_view colour) {
  return "<path class=\"skipped\" d=\"M" + Coord(x - 4) + " " + Coord(y - 4) + "L" + Coord(x + 4) +
         " " + Coord(y + 4) + "M" + Coord(x - 4) + " " + Coord(y + 4) + "L" + Coord(x + 4) + " " +
         Coord(y - 4) + "\" " + Stroke(colour) + " fill=\"none\"/>\n";
}

// Label heights as near to `wanted` as they can be while LabelSpacing apart, inside
// [low, high] where there is room; keeps their order.
std::vector<double> SpreadLabels(const std::vector<double>& wanted, double low, double high) {
  std::vector<std::size_t> order(wanted.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [&wanted](std::size_t a, std::size_t b) { return wanted[a] < wanted[b]; });
  std::vector<double> placed(wanted.size());
  double previous = low - LabelSpacing;
  for (const std::size_t k : order) {
    placed[k] = std::max(wanted[k], previous + LabelSpacing);
    previous = placed[k];
  }
  // Pushed past the bottom: the whole stack moves up, as far as the top allows.
  const double over = previous - high;
  if (over > 0.0 && !order.empty()) {
    const double shift = std::min(over, std::max(0.0, placed[order.front()] - low));
    for (double& y : placed) y -= shift;
  }
  return placed;
}

// A step of 1, 2 or 5 times a power of ten that cuts `range` into at most eight parts.
double TickStep(double range) {
  double step = std::pow(10.0, std::floor(std::log10(range / 8.0)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (range / (step * factor) <= 8.0) return step * factor;
  }
  return step * 10.0;
}

// Level ticks under a plot whose bottom edge is at `bottom`.
template <typename X>
std::string LevelTicks(const std::vector<std::int32_t>& lods, X x, double bottom) {
  std::string svg;
  for (const std::int32_t lod : lods) {
    svg += Line(x(lod), bottom, x(lod), bottom + 5, "stroke=\"#000\"");
    svg += Text(x(lod), bottom + 20, "text-anchor=\"middle\"", std::to_string(lod));
  }
  return svg;
}

std::string Axes(double top, double height) {
  return "<g stroke=\"#000\" fill=\"none\">\n" +
         Line(Left, top + height, Left + PlotWidth, top + height, "") +
         Line(Left, top, Left, top + height, "") + "</g>\n";
}

}  // namespace

std::string FormatSvg(const std::vector<CostCell>& cells) {
  double minLOD = 0.0;
  double maxLOD = 1.0;
  double minMs = 1.0;
  double maxMs = 1.0;
  bool first = true;
  std::map<int, std::vector<const CostCell*>> byDegree;
  for (const CostCell& c : cells) {
    byDegree[c.Degree].push_back(&c);
    const double lod = c.LOD;
    if (first) {
      minLOD = maxLOD = lod;
      minMs = maxMs = c.UpdateMs;
      first = false;
    }
    minLOD = std::min(minLOD, lod);
    maxLOD = std::max(maxLOD, lod);
    for (const double ms : {c.UpdateMs, c.LiteralRan ? c.LiteralMs : c.PredictedLiteralMs}) {
      if (ms > 0.0) {
        minMs = std::min(minMs, ms);
        maxMs = std::max(maxMs, ms);
      }
    }
  }
  if (maxLOD <= minLOD) maxLOD = minLOD + 1.0;
  // Whole decades, so that every tick is a power of ten.
  const double lowDecade = std::floor(std::log10(std::max(minMs, 1e-9)));
  double highDecade = std::ceil(std::log10(std::max(maxMs, 1e-9)));
  if (highDecade <= lowDecade) highDecade = lowDecade + 1.0;

  auto x = [&](double lod) { return Left + (lod - minLOD) / (maxLOD - minLOD) * PlotWidth; };
  auto y = [&](double ms) {
    const double d = std::log10(std::max(ms, 1e-9));
    return Top + PlotHeight - (d - lowDecade) / (highDecade - lowDecade) * PlotHeight;
  };
  std::vector<std::int32_t> lods;
  for (const CostCell& c : cells) lods.push_back(c.LOD);
  std::sort(lods.begin(), lods.end());
  lods.erase(std::unique(lods.begin(), lods.end()), lods.end());
  std::map<int, std::string_view> colours;
  for (const auto& [degree, list] : byDegree) {
    colours[degree] = Palette[colours.size() % std::size(Palette)];
  }

  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coord(Width) + "\" height=\"" +
         Coord(Height) + "\" viewBox=\"0 0 " + Coord(Width) + " " + Coord(Height) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + Coord(Width) + "\" height=\"" + Coord(Height) +
         "\" fill=\"white\"/>\n";
  svg += Text(Left + PlotWidth / 2, 28, "text-anchor=\"middle\" font-size=\"16\"",
              "hillmesh geometry update time by level of detail");

  // Axes, decade grid lines and level ticks.
  svg += Axes(Top, PlotHeight);
  svg += "<g>\n";
  for (int decade = static_cast<int>(lowDecade); decade <= static_cast<int>(highDecade); ++decade) {
    const double py = y(std::pow(10.0, decade));
    svg += Line(Left, py, Left + PlotWidth, py, "stroke=\"#ddd\"");
    svg += Text(Left - 8, py + 4, "text-anchor=\"end\"",
                Format(decade >= 0 ? "%.0f" : "%g", std::pow(10.0, decade)));
  }
  svg += LevelTicks(lods, x, Top + PlotHeight);
  svg += "</g>\n";
  svg += Text(Left + PlotWidth / 2, Top + PlotHeight + 45, "text-anchor=\"middle\"",
              "level of detail (LOD)");
  svg += Text(
      22, Top + PlotHeight / 2,
      "text-anchor=\"middle\" transform=\"rotate(-90 22 " + Coord(Top + PlotHeight / 2) + ")\"",
      "update time (ms, log scale)");

  // One solid line per degree, a dashed one where the literal evaluation ran, and a dotted
  // one on to a cross at the predicted time of each cell where it was skipped.
  std::map<int, std::vector<std::int32_t>> skipped;
  for (const auto& [degree, list] : byDegree) {
    const std::string_view stroke = colours[degree];
    std::string solid;
    std::string dashed;
    std::string dotted;
    std::string lastRan;
    for (const CostCell* c : list) {
      solid += Coord(x(c->LOD)) + "," + Coord(y(c->UpdateMs)) + " ";
      if (c->LiteralRan) {
        lastRan = Coord(x(c->LOD)) + "," + Coord(y(c->LiteralMs)) + " ";
        dashed += lastRan;
      } else {
        if (dotted.empty()) dotted = lastRan;
        dotted += Coord(x(c->LOD)) + "," + Coord(y(c->PredictedLiteralMs)) + " ";
        skipped[degree].push_back(c->LOD);
      }
    }
    svg += "<g class=\"degree\" data-degree=\"" + std::to_string(degree) + "\">\n";
    svg += "<polyline class=\"update\" fill=\"none\" " + Stroke(stroke) + " points=\"" + solid +
           "\"/>\n";
    if (!dashed.empty()) {
      svg += "<polyline class=\"literal\" fill=\"none\" " + Stroke(stroke) +
             " stroke-dasharray=\"6 4\" points=\"" + dashed + "\"/>\n";
    }
    if (!dotted.empty()) {
      svg += "<polyline class=\"predicted\" fill=\"none\" stroke=\"" + std::string(stroke) +
             "\" stroke-width=\"1.5\" stroke-dasharray=\"1 3\" points=\"" + dotted + "\"/>\n";
    }
    for (const CostCell* c : list) {
      svg += "<circle cx=\"" + Coord(x(c->LOD)) + "\" cy=\"" + Coord(y(c->UpdateMs)) +
             "\" r=\"3\" fill=\"" + std::string(stroke) + "\"/>\n";
      if (!c->LiteralRan) svg += Cross(x(c->LOD), y(c->PredictedLiteralMs), stroke);
    }
    svg += "</g>\n";
  }

  // The legend: the degrees' colours, the three kinds of line, and the skipped cells by name.
  double legendY = Top + 10;
  const double legendX = Left + PlotWidth + 20;
  for (const auto& [degree, list] : byDegree) {
    svg += Line(legendX, legendY, legendX + 30, legendY, Stroke(colours[degree]));
    svg += Text(legendX + 38, legendY + 4, "", "degree " + std::to_string(degree));
    legendY += 20;
  }
  legendY += 10;
  svg += Line(legendX, legendY, legendX + 30, legendY, Stroke("#000"));
  svg += Text(legendX + 38, legendY + 4, "", "viewer update");
  legendY += 20;
  svg +=
      Line(legendX, legendY, legendX + 30, legendY, Stroke("#000") + " stroke-dasharray=\"6 4\"");
  svg += Text(legendX + 38, legendY + 4, "", "literal per corner");
  if (!skipped.empty()) {
    legendY += 20;
    svg += Cross(legendX + 15, legendY, "#000");
    svg += Text(legendX + 38, legendY + 4, "", "literal skipped: over the");
    legendY += 15;
    svg += Text(legendX + 38, legendY + 4, "", "budget at its predicted time");
    for (const auto& [degree, levels] : skipped) {
      legendY += 15;
      std::string names;
      for (const std::int32_t lod : levels)
        names += (names.empty() ? "" : ", ") + std::to_string(lod);
      svg += Text(legendX + 38, legendY + 4, "class=\"skipped-cells\"",
                  "degree " + std::to_string(degree) + ", LOD " + names);
    }
  }

  // The panel: the low degrees' update times against the lowest degree's, level by level, on
  // a linear scale where they part.
  std::vector<int> close;
  for (const auto& [degree, list] : byDegree) {
    if (degree <= PanelDegreesUpTo) close.push_back(degree);
  }
  std::map<std::int32_t, double> reference;
  if (!close.empty()) {
    for (const CostCell* c : byDegree[close.front()]) reference[c->LOD] = c->UpdateMs;
  }
  std::map<int, std::vector<std::pair<std::int32_t, double>>> ratios;
  double low = 1.0;
  double high = 1.0;
  for (const int degree : close) {
    for (const CostCell* c : byDegree[degree]) {
      const auto found = reference.find(c->LOD);
      if (found == reference.end() || found->second <= 0.0 || c->UpdateMs <= 0.0) continue;
      const double ratio = c->UpdateMs / found->second;
      ratios[degree].emplace_back(c->LOD, ratio);
      low = std::min(low, ratio);
      high = std::max(high, ratio);
    }
  }
  if (close.size() >= 2) {
    const double step = TickStep(std::max(high - low, 0.1));
    low = std::floor(low / step) * step;
    high = std::max(std::ceil(high / step) * step, low + step);
    auto py = [&](double ratio) {
      return PanelTop + PanelHeight - (ratio - low) / (high - low) * PanelHeight;
    };
    const std::string lowest = std::to_string(close.front());
    svg += Text(Left + PlotWidth / 2, PanelTop - 20, "text-anchor=\"middle\" font-size=\"14\"",
                "degrees " + lowest + " to " + std::to_string(close.back()) +
                    " apart: update time relative to degree " + lowest);
    svg += Axes(PanelTop, PanelHeight);
    svg += "<g>\n";
    for (double tick = low; tick <= high + step / 2; tick += step) {
      svg += Line(Left, py(tick), Left + PlotWidth, py(tick), "stroke=\"#ddd\"");
      svg += Text(Left - 8, py(tick) + 4, "text-anchor=\"end\"", Format("%g", tick));
    }
    svg += LevelTicks(lods, x, PanelTop + PanelHeight);
    svg += "</g>\n";
    svg += Text(Left + PlotWidth / 2, PanelTop + PanelHeight + 45, "text-anchor=\"middle\"",
                "level of detail (LOD)");
    svg += Text(22, PanelTop + PanelHeight / 2,
                "text-anchor=\"middle\" transform=\"rotate(-90 22 " +
                    Coord(PanelTop + PanelHeight / 2) + ")\"",
                "times degree " + lowest);
    std::vector<double> ends;
    std::vector<int> labelled;
    for (const auto& [degree, points] : ratios) {
      std::string line;
      for (const auto& [lod, ratio] : points) line += Coord(x(lod)) + "," + Coord(py(ratio)) + " ";
      svg += "<polyline class=\"relative\" data-degree=\"" + std::to_string(degree) +
             "\" fill=\"none\" " + Stroke(colours[degree]) + " points=\"" + line + "\"/>\n";
      for (const auto& [lod, ratio] : points) {
        svg += "<circle cx=\"" + Coord(x(lod)) + "\" cy=\"" + Coord(py(ratio)) +
               "\" r=\"3\" fill=\"" + std::string(colours[degree]) + "\"/>\n";
      }
      ends.push_back(py(points.back().second));
      labelled.push_back(degree);
    }
    // Each line named at its end, the names pushed apart where the ends are close.
    const std::vector<double> placed = SpreadLabels(ends, PanelTop, PanelTop + PanelHeight);
    for (std::size_t k = 0; k < labelled.size(); ++k) {
      const double endX = x(ratios[labelled[k]].back().first);
      svg += Line(endX + 4, ends[k], Left + PlotWidth + 10, placed[k],
                  "stroke=\"" + std::string(colours[labelled[k]]) + "\"");
      svg += Text(Left + PlotWidth + 14, placed[k] + 4,
                  "class=\"end-label\" fill=\"" + std::string(colours[labelled[k]]) + "\"",
                  "degree " + std::to_string(labelled[k]));
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace hillmesh
