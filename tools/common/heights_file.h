// Reads a control grid written as decimal numbers separated by white space, first index outer:
// H(0,0), H(0,1), ..., H(0,N), H(1,0), ... Checks every token; does not know the patch record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hillmesh {

// Fills `heights` with exactly `count` values, each rounded once to a 32-bit float, in file
// order. On failure returns false with `error` as "<path>: <reason>" or "<path>:<line>: <reason>"
// and leaves `heights` empty.
bool ReadHeightsFile(const std::string& path, std::size_t count, std::vector<float>& heights,
                     std::string& error);

}  // namespace hillmesh
