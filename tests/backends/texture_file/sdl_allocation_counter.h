// SDL's allocations routed through the tests' allocation watch (support/allocation_counter.h),
// with a peak of their own, so a test can show that SDL's decoder, not only operator new, was
// seen. Test support only.
#pragma once

#include <cstddef>

#include "support/allocation_counter.h"

namespace hillmesh {

// From now on SDL allocates through the watch; call before the first measured call.
void CountSdlAllocations();
// Both peaks, SDL's and the watch's, back to zero.
void ResetLargestAllocations();
// The largest single request through SDL since the last reset, in bytes.
std::size_t LargestSdlAllocation();

}  // namespace hillmesh
