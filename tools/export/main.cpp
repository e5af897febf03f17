// hillmesh-export: writes the surface one of the viewers draws, at any level of detail, as the
// viewer's raw vertex buffer, as PLY or OBJ, or writes its control grid. It draws nothing.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "atomic_output.h"
#include "command_line.h"
#include "degree_dispatch.h"
#include "export_formats.h"
#include "export_options.h"
#include "heights_file.h"
#include "model/viewer_grid.h"

namespace {

constexpr const char* ProgramName = "hillmesh-export";

template <int N>
int Export(const ExportOptions& options) {
  Patch<N> patch;
  if (options.HeightsPath.empty()) {
    patch = ViewerControlGrid<N>();
  } else {
    std::vector<float> heights;
    std::string error;
    constexpr std::size_t count = static_cast<std::size_t>(N + 1) * (N + 1);
    if (!ReadHeightsFile(options.HeightsPath, count, heights, error)) {
      return ReportToolFailure(ProgramName, ExitUsage, "--heights: " + error);
    }
    for (int i = 0; i <= N; ++i) {
      for (int j = 0; j <= N; ++j) {
        patch.Height(i, j) = heights[static_cast<std::size_t>(i * (N + 1) + j)];
      }
    }
  }
  AtomicOutput output;
  std::string error;
  if (!output.Open(options.Output, error))
    return ReportToolFailure(ProgramName, ExitFailure, error);
  ExportSurface surface;
  surface.Degree = N;
  surface.LOD = options.LOD;
  surface.Heights.assign(patch.Heights.begin(), patch.Heights.end());
  BuildGridTables(surface.Heights.data(), N, options.LOD, surface.Tables);
  options.Format->Write(surface, output.Stream());
  if (!output.Commit(error)) return ReportToolFailure(ProgramName, ExitFailure, error);
  return ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  ExportOptions options;
  try {
    options = ParseExportOptions(argc, argv);
  } catch (const UsageError& e) {
    return ReportToolFailure(ProgramName, ExitUsage, e.what());
  }
  if (options.Help) {
    std::fputs(ExportUsage().c_str(), stdout);
    return ExitOk;
  }
  if (options.Version) {
    std::printf("%s %s\n", ProgramName, HILLMESH_VERSION);
    return ExitOk;
  }
  int status = ExitFailure;
  try {
    WithDegree(options.Degree,
               [&](auto degree) { status = Export<decltype(degree)::value>(options); });
  } catch (const std::exception& e) {
    // In practice only memory for the rows; the temporary file is already gone.
    return ReportToolFailure(ProgramName, ExitFailure, e.what());
  }
  return status;
}
