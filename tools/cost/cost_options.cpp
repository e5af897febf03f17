// Option parsing for hillmesh-cost; the level list is sorted so each literal run can be
// predicted from the one before it.
#include "cost_options.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "command_line.h"
#include "option_reader.h"

namespace hillmesh {

namespace {

// Turns the command line into a checked CostOptions. ParseCostOptions goes through the options in
// the order read and uses each entry number as a CostOption, so the enum and the entry table have
// to agree. Level lists are split at commas, range-checked and sorted, and file names are checked
// against the kind of output they will hold. Only after the loop are the two output names
// compared, since either may come first. Bad input leaves as a UsageError.
std::vector<std::int32_t> ParseLODList(const std::string& text) {
  std::vector<std::int32_t> lods;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // Without a further comma the count is npos, which takes the rest of the text. For "10,20" the
    // items are "10" from 0 and "20" from 3. After a trailing comma `start` equals the length,
    // which substr accepts, and an empty item goes to ParseInteger.
    const std::string item = text.substr(start, comma == std::string::npos ? comma : comma - start);
    lods.push_back(static_cast<std::int32_t>(ParseInteger("--lods", item, 0, MaxCostLOD)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Ascending order lets each literal run predict the next, larger one.
  std::sort(lods.begin(), lods.end());
  // unique drops only neighbouring repeats, so it relies on the sort: 20,0,20 becomes 0,20,20 and
  // then 0,20.
  lods.erase(std::unique(lods.begin(), lods.end()), lods.end());
  return lods;
}

// The values index CostOptionEntries. Version has to stay last, because the size check below
// counts from it.
enum CostOption : std::size_t { LODs, ReferenceBudget, Csv, Plot, Help, Version };

// In the order of CostOption.
constexpr OptionEntry CostOptionEntries[] = {
    {"lods", 0, true}, {"reference-budget", 0, true}, {"csv", 0, true},
    {"plot", 0, true}, {"help", 'h', false},          {"version", 0, false},
};
// Stops the build when an option is added on one side only; it cannot notice two entries in
// swapped order.
static_assert(std::size(CostOptionEntries) == Version + 1);

// A file name whose extension, if it has one, is `extension` in any letter case: what the
// file holds follows from the option, and a name promising something else is refused.
std::string Path(const GivenOption& given, std::string_view extension) {
  const std::string option = OptionName(CostOptionEntries[given.Entry]);
  if (given.Value.empty()) throw UsageError(option + ": empty file name");
  const std::string_view ext = Extension(given.Value);
  // A name without an extension passes unchanged.
  if (!ext.empty() && !SameLetters(ext, extension)) {
    throw UsageError(option + ": '" + given.Value + "' does not end in " + std::string(extension) +
                     ", and " + option + " writes " + std::string(extension.substr(1)) + " only");
  }
  return given.Value;
}

}  // namespace

CostOptions ParseCostOptions(int argc, char** argv) {
  CostOptions options;
  // When an option occurs twice in the list, the later value replaces the earlier one.
  for (const GivenOption& given : ReadOptions(argc, argv, CostOptionEntries)) {
    switch (static_cast<CostOption>(given.Entry)) {
      case LODs: options.LODs = ParseLODList(given.Value); break;
      case ReferenceBudget:
        options.ReferenceBudget = ParsePositiveNumber("--reference-budget", given.Value);
        break;
      case Csv: options.CsvPath = Path(given, ".csv"); break;
      case Plot: options.PlotPath = Path(given, ".svg"); break;
      case Help: options.Help = true; break;
      case Version: options.Version = true; break;
    }
  }
  // Also refuses "-" for both, which would run the CSV and the chart together on standard output.
  // Two empty names are equal too, hence the first test.
  if (!options.CsvPath.empty() && options.CsvPath == options.PlotPath) {
    throw UsageError("--plot: the same file as --csv");
  }
  return options;
}

// The degrees and the highest level are filled in from their definitions, but the defaults
// 0,10,20,40,100 and 10 are typed out here and must be kept in step with CostOptions.
std::string CostUsage() {
  return "Usage: hillmesh-cost [--lods 0,10,20,40,100] [--reference-budget SECONDS] [--csv "
         "FILE.csv]"
         "\n                     [--plot FILE.svg]\n"
         "\n"
         "Measures, for every degree the viewers are built for (" +
         DegreeList() +
         ") and every\n"
         "level of detail, the time of the geometry the viewers build (median of repeated runs,\n"
         "no device) and of the literal per-corner evaluation, and checks that both give the\n"
         "same bytes.\n"
         "\n"
         "  --lods L,L,...          levels of detail, 0 to " +
         std::to_string(MaxCostLOD) +
         " (default 0,10,20,40,100)\n"
         "  --reference-budget S    seconds the literal evaluation may take per cell; cells\n"
         "                          predicted to take longer are skipped (default 10)\n"
         "  --csv FILE.csv          also write the numbers as CSV, one row per degree and level\n"
         "  --plot FILE.svg         also write a chart of time against level (SVG)\n"
         "                          '-' for either: to standard output, in place of the table\n"
         "  -h, --help              this text\n"
         "  --version               the version\n"
         "\n"
         "Options may be written --name=value and abbreviated; -- ends the options.\n"
         "\n"
         "Exit status: 0 done, 1 the evaluations differ or an output could not be written,\n"
         "2 bad arguments.\n";
}

}  // namespace hillmesh
