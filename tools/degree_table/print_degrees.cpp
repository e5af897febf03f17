// Prints the degrees of the degree table as a CMake list ("2;3;..."), for the build to make one
// program per row. Run at configure time; it is neither installed nor linked into anything.
#include <cstdio>

#include "model/degrees.h"

using namespace hillmesh;

int main() {
  const char* separator = "";
  for (const DegreeRow& row : DegreeRows) {
    std::printf("%s%d", separator, row.Degree);
    separator = ";";
  }
  return 0;
}
