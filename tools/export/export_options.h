// The command line of hillmesh-export: what to tessellate, in which format, to which file.
// Only parses and checks the arguments; reading the heights file and writing are elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "export_formats.h"

namespace hillmesh {

struct ExportOptions {
  int Degree = 0;
  std::int32_t LOD = 0;
  std::string HeightsPath;  // empty: the viewer's own grid; "-": standard input
  const ExportFormatRow* Format = &ExportFormats[0];
  std::string Output;                               // StandardOutput: written to standard output
  std::string TexturePath;                          // empty: the material names no picture
  bool ViewerFrame = false;                         // ply and obj in the viewer's frame
  std::array<double, 3> Scale = ViewerProportions;  // --scale
  bool UpZ = false;                                 // --up z
  bool Help = false;
  bool Version = false;
};

inline constexpr std::int32_t MaxExportLOD = 1000;
// The output name that means standard output.
inline constexpr const char* StandardOutput = "-";

// Throws UsageError with a message naming the argument. With --help or --version the other
// arguments are not required.
ExportOptions ParseExportOptions(int argc, char** argv);

// The format a file name's extension implies; null for any other extension.
const ExportFormatRow* FormatFromExtension(const std::string& path);

// The file written beside an output of `format` (an obj's material library, a gltf's
// buffer): its name with the format's extension replaced by (or, without it, followed by)
// the companion's.
std::string CompanionPath(const std::string& output, const ExportFormatRow& format);
// Where --texture's picture is copied: beside the OBJ output, under the picture's own name.
std::string TextureCopyPath(const std::string& objPath, const std::string& texturePath);
// Throws UsageError when the picture's copy at `copy` would take the name of the output or
// of the file beside it.
void CheckPictureCopy(const ExportOptions& options, const std::string& copy);

std::string ExportUsage();

}  // namespace hillmesh
