// Where hillmesh-export's bytes go: standard output, or the output file, which for an obj comes
// with its material library and the picture's copy beside it. Builds no surface.
#pragma once

#include <string>

#include "export_formats.h"
#include "export_options.h"

namespace hillmesh {

// Writes `surface` in the options' format. Each file appears only complete, and a failed write
// leaves none of them; on standard output a failed write is reported all the same. Returns the
// exit status, with the reason in `error` when it is not ExitOk.
int WriteExport(const ExportOptions& options, ExportSurface& surface, std::string& error);

}  // namespace hillmesh
