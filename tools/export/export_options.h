// The command line of hillmesh-export: what to tessellate, in which format, to which file.
// Only parses and checks the arguments; reading the heights file and writing are elsewhere.
#pragma once

#include <cstdint>
#include <string>

#include "export_formats.h"

struct ExportOptions {
  int Degree = 0;
  std::int32_t LOD = 0;
  std::string HeightsPath;  // empty: the viewer's own grid
  const ExportFormatRow* Format = &ExportFormats[0];
  std::string Output;
  bool Help = false;
  bool Version = false;
};

inline constexpr std::int32_t MaxExportLOD = 1000;

// Throws UsageError with a message naming the argument. With --help or --version the other
// arguments are not required.
ExportOptions ParseExportOptions(int argc, char** argv);

// The format a file name's extension implies; null for any other extension.
const ExportFormatRow* FormatFromExtension(const std::string& path);

std::string ExportUsage();
