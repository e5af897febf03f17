// Option parsing for hillmesh-export; the values are checked only after all options are read,
// so that --help and --version work whatever else is on the line.
#include "export_options.h"

#include <optional>
#include <string_view>

#include "command_line.h"

namespace {

const ExportFormatRow& ParseFormat(const std::string& text) {
  for (const ExportFormatRow& row : ExportFormats) {
    if (text == row.Name) return row;
  }
  throw UsageError("--format: '" + text + "' is not one of " + FormatNames(", "));
}

}  // namespace

const ExportFormatRow* FormatFromExtension(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  const std::string ext = path.substr(dot);
  for (const ExportFormatRow& row : ExportFormats) {
    for (const std::string_view known : row.Extensions) {
      if (!known.empty() && ext == known) return &row;
    }
  }
  return nullptr;
}

ExportOptions ParseExportOptions(int argc, char** argv) {
  ExportOptions options;
  std::optional<std::string> degree, lod, format, output;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (arg == "--help" || arg == "-h") {
      options.Help = true;
    } else if (arg == "--version") {
      options.Version = true;
    } else if (arg == "--degree") {
      degree = TakeValue(k, argc, argv);
    } else if (arg == "--lod") {
      lod = TakeValue(k, argc, argv);
    } else if (arg == "--heights") {
      options.HeightsPath = TakeValue(k, argc, argv);
      if (options.HeightsPath.empty()) throw UsageError("--heights: empty file name");
    } else if (arg == "--format") {
      format = TakeValue(k, argc, argv);
    } else if (arg == "-o" || arg == "--output") {
      output = TakeValue(k, argc, argv);
      if (output->empty()) throw UsageError(std::string(arg) + ": empty file name");
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError(std::string(arg) + ": unknown option");
    } else {
      throw UsageError(std::string(arg) + ": unexpected argument");
    }
  }
  if (options.Help || options.Version) return options;
  if (!degree) throw UsageError("--degree: missing (one of " + DegreeList() + ")");
  if (!lod) throw UsageError("--lod: missing (0 to " + std::to_string(MaxExportLOD) + ")");
  if (!output) throw UsageError("-o: missing output file");
  options.Degree = ParseDegree("--degree", *degree);
  options.LOD = static_cast<std::int32_t>(ParseInteger("--lod", *lod, 0, MaxExportLOD));
  options.Output = *output;
  if (format) {
    options.Format = &ParseFormat(*format);
  } else if (const ExportFormatRow* implied = FormatFromExtension(*output)) {
    options.Format = implied;
  } else {
    throw UsageError("--format: missing, and '" + *output + "' has none of the extensions " +
                     FormatExtensions(", ", ", "));
  }
  return options;
}

std::string ExportUsage() {
  std::string formats;
  for (const ExportFormatRow& row : ExportFormats) {
    formats += formats.empty() ? "  --format F     " : "                 ";
    formats += row.Name;
    formats += std::string(row.Name.size() < 4 ? 5 - row.Name.size() : 1, ' ');
    formats += row.Description;
    formats += "\n";
  }
  return "Usage: hillmesh-export --degree N --lod L [--heights FILE] [--format " +
         FormatNames("|") +
         "] -o OUT\n"
         "\n"
         "Writes the surface the viewer of degree N draws at level of detail L.\n"
         "\n"
         "  --degree N     one of " + DegreeList() + "\n"
         "  --lod L        level of detail, 0 to " + std::to_string(MaxExportLOD) +
         ": (L + 1)^2 cells, two triangles each\n"
         "  --heights FILE the control grid: (N + 1)^2 decimal numbers separated by white\n"
         "                 space, H(0,0), H(0,1), ..., H(0,N), H(1,0), ...; default: the\n"
         "                 viewer's own grid\n"
         + formats +
         "                 default: from OUT's extension (" + FormatExtensions(", ", "/") + ")\n"
         "  -o OUT         output file; written completely or not at all\n"
         "  --help         this text\n"
         "  --version      the version\n"
         "\n"
         "Exit status: 0 done, 1 the output could not be written, 2 bad arguments or heights.\n";
}
