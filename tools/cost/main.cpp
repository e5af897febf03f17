// hillmesh-cost: measures what the geometry update costs for every degree and level, beside
// the literal per-corner evaluation it must match byte for byte. It draws nothing.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "command_line.h"
#include "cost_measure.h"
#include "cost_options.h"
#include "cost_report.h"
#include "interrupt_cleanup.h"
#include "model/degrees.h"
#include "output_file.h"

using namespace hillmesh;

namespace {

// Carries the tool from its arguments to its exit status. Every supported degree is measured at
// every chosen level into one shared list of cells, from which the table, the CSV, the chart and
// the mismatch check are all made. Progress goes to standard error, leaving standard output free
// for the results. Mismatches are reported last, so the measured figures are written out even when
// the evaluations disagree.
constexpr const char* ProgramName = "hillmesh-cost";

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
  OutputFile output;
  if (!(path == StandardOutput ? output.OpenStandardOutput(error) : output.Open(path, error))) {
    return false;
  }
  std::fwrite(text.data(), 1, text.size(), output.Stream());
  return output.Commit(error);
}

}  // namespace

int main(int argc, char** argv) {
  InstallInterruptCleanup();
  CostOptions options;
  try {
    options = ParseCostOptions(argc, argv);
  } catch (const UsageError& e) {
    return ReportToolFailure(ProgramName, ExitUsage, e.what());
  }
  if (options.Help) {
    std::fputs(CostUsage().c_str(), stdout);
    return ExitOk;
  }
  if (options.Version) {
    std::printf("%s %s\n", ProgramName, HILLMESH_VERSION);
    return ExitOk;
  }

  // On a terminal one line is rewritten in place; in a file or a pipe each step is a line.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  MeasureLimits limits;
  limits.BudgetSeconds = options.ReferenceBudget;
  std::vector<CostCell> cells;
  const std::size_t total = SupportedDegrees.size() * options.LODs.size();
  try {
    for (const int degree : SupportedDegrees) {
      MeasureDegree(degree, options.LODs, limits, cells, [&](std::int32_t lod) {
        std::fprintf(stderr,
                     terminal ? "\rmeasuring degree %d, LOD %d (%zu of %zu)   "
                              : "measuring degree %d, LOD %d (%zu of %zu)\n",
                     degree, static_cast<int>(lod), cells.size() + 1, total);
        std::fflush(stderr);
      });
    }
  } catch (const std::exception& e) {
    if (terminal) std::fputc('\n', stderr);
    return ReportToolFailure(ProgramName, ExitFailure,
                             std::string("measurement failed: ") + e.what());
  }
  std::fputs(terminal ? "\rmeasured all cells.                                \n"
                      : "measured all cells.\n",
             stderr);

  // Standard output carries the CSV or the chart when one of them is "-": no table then.
  if (options.CsvPath != StandardOutput && options.PlotPath != StandardOutput) {
    std::fputs(FormatTable(cells, options.ReferenceBudget).c_str(), stdout);
    std::fflush(stdout);
  }
  int status = ExitOk;
  std::string error;
  if (!options.CsvPath.empty() && !WriteText(options.CsvPath, FormatCsv(cells), error)) {
    status = ReportToolFailure(ProgramName, ExitFailure, "--csv: " + error);
  }
  if (!options.PlotPath.empty() && !WriteText(options.PlotPath, FormatSvg(cells), error)) {
    status = ReportToolFailure(ProgramName, ExitFailure, "--plot: " + error);
  }
  for (const CostCell& c : Mismatches(cells)) {
    status =
        ReportToolFailure(ProgramName, ExitFailure,
                          "degree " + std::to_string(c.Degree) + ", LOD " + std::to_string(c.LOD) +
                              ": the two evaluations give different bytes");
  }
  return status;
}
