// The rows of a tool's CSV output split at commas, for the tools' tests. No quoting: the tools
// write none.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace hillmesh {

inline std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string f; std::getline(cells, f, ',');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace hillmesh
