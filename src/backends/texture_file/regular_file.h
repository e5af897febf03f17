// Reads a whole regular file into memory with a size cap. FIFOs, devices and directories are
// refused before any read, so that a hostile path can neither block nor stream forever.
// It knows nothing of what the bytes mean.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/result_codes.h"

namespace hillmesh {

// Fills `bytes` with the file's content. Failures: D3DERR_NOTFOUND (no such file), E_FAIL
// (not a regular file, unreadable), D3DXERR_INVALIDDATA (larger than maxBytes),
// E_OUTOFMEMORY. The description is "<path>: <reason>"; `bytes` is empty on failure.
Result ReadRegularFile(const std::string& path, std::size_t maxBytes,
                       std::vector<std::uint8_t>& bytes);

}  // namespace hillmesh
