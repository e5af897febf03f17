// hillmesh-export: writes the surface one of the viewers draws, at any level of detail, as the
// viewer's raw vertex buffer, as PLY or OBJ, or writes its control grid. It draws nothing.
#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "command_line.h"
#include "export_formats.h"
#include "export_options.h"
#include "export_output.h"
#include "heights_file.h"
#include "interrupt_cleanup.h"
#include "model/degrees.h"
#include "model/grid_sampler.h"
#include "model/viewer_grid.h"

using namespace hillmesh;

namespace {

// Turns one command line into one exported surface. Help and version requests end the run before
// any grid is built; otherwise a grid of heights is chosen, sampled into tables and passed with
// the options to WriteExport, whose status decides the exit code. Usage errors, unreadable
// heights, failed writes and exceptions from the export all go through ReportToolFailure, and main
// returns what it gives back.
constexpr const char* ProgramName = "hillmesh-export";

int Export(int degree, const ExportOptions& options) {
  Patch patch = ViewerControlGrid(degree);
  if (!options.HeightsPath.empty()) {
    // A fresh patch of the same degree, so the viewer's heights are replaced as a whole.
    patch = Patch(degree);
    std::vector<float> heights;
    std::string error;
    if (!ReadHeightsFile(options.HeightsPath, patch.HeightCount(), heights, error)) {
      return ReportToolFailure(ProgramName, ExitUsage, "--heights: " + error);
    }
    const int g = patch.GridSize();
    for (int i = 0; i < g; ++i) {
      for (int j = 0; j < g; ++j) {
        // The file lists the grid row by row with j running fastest: with g = 4, Height(1, 2)
        // takes heights[6].
        patch.Height(i, j) = heights[static_cast<std::size_t>(i * g + j)];
      }
    }
  }
  ExportSurface surface;
  surface.Degree = degree;
  surface.LOD = options.LOD;
  surface.ViewerFrame = options.ViewerFrame;
  surface.Scale = options.Scale;
  surface.UpZ = options.UpZ;
  surface.Heights.assign(patch.Heights.begin(),
                         patch.Heights.begin() + static_cast<std::ptrdiff_t>(patch.HeightCount()));
  // The tables must exist before WriteExport, since grid rows are sampled from them rather than
  // from the heights.
  BuildGridTables(surface.Heights.data(), degree, options.LOD, FastestSamplerKernel(),
                  surface.Tables);
  std::string error;
  const int status = WriteExport(options, surface, error);
  return status == ExitOk ? ExitOk : ReportToolFailure(ProgramName, status, error);
}

}  // namespace

int main(int argc, char** argv) {
  InstallInterruptCleanup();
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
  // Stays a failure when the degree is unsupported, because Export is then not called.
  int status = ExitFailure;
  try {
    if (IsSupportedDegree(options.Degree)) status = Export(options.Degree, options);
  } catch (const std::exception& e) {
    // In practice only memory for the rows; the temporary file is already gone.
    return ReportToolFailure(ProgramName, ExitFailure, e.what());
  }
  return status;
}
