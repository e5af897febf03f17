// Reads a control grid written as decimal numbers separated by white space, first index outer:
// H(0,0), H(0,1), ..., H(0,N), H(1,0), ... A UTF-8 byte-order mark at the start is skipped and
// '#' begins a comment to the end of its line. Reads a regular file, a pipe or a FIFO, or
// standard input. Checks every token; does not know the patch record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hillmesh {

// The path that means standard input.
inline constexpr const char* StandardInput = "-";

// Fills `heights` with exactly `count` values, each rounded once to a 32-bit float, in file
// order. On failure returns false with `error` as "<path>: <reason>" or "<path>:<line>: <reason>"
// and leaves `heights` empty; <path> is "standard input" for StandardInput.
bool ReadHeightsFile(const std::string& path, std::size_t count, std::vector<float>& heights,
                     std::string& error);

}  // namespace hillmesh
