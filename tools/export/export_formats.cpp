// The lists that the options and the usage text build from the format table.
#include "export_formats.h"

namespace hillmesh {

std::string FormatNames(std::string_view separator) {
  std::string names;
  for (const ExportFormatRow& row : ExportFormats) {
    if (!names.empty()) names += separator;
    names += row.Name;
  }
  return names;
}

std::string FormatExtensions(std::string_view separator, std::string_view within) {
  std::string list;
  for (const ExportFormatRow& row : ExportFormats) {
    if (!list.empty()) list += separator;
    list += row.Extensions[0];
    if (!row.Extensions[1].empty()) {
      list += within;
      list += row.Extensions[1];
    }
  }
  return list;
}

}  // namespace hillmesh
