// Watches the size of single allocations made by this test binary, through operator new and
// through SDL's allocator, so a test can show that a hostile header never led to a large one.
// Test support only: it replaces the global operator new of the binary it is linked into.
#pragma once

#include <cstddef>

namespace hillmesh {

// Routes SDL's allocations through the counter as well; call before the first measured call.
void CountSdlAllocations();
void ResetLargestAllocation();
// The largest single request since the last reset, in bytes: from either source, and from
// SDL alone.
std::size_t LargestAllocation();
std::size_t LargestSdlAllocation();

}  // namespace hillmesh
