// Watches the size of single allocations made by this test binary, through operator new and
// any allocator that notes its own, so a test can show that a hostile header never led to a
// large one; and refuses large blocks on request, so a test can show what runs out of memory.
// Test support only: it replaces every form of the global operator new and delete of the
// binary it is linked into.
#pragma once

#include <cstddef>

namespace hillmesh {

void ResetLargestAllocation();
// The largest single request since the last reset, in bytes: through operator new or another
// allocator that notes its requests here.
std::size_t LargestAllocation();
// For another allocator routed through the watch (SDL's: sdl_allocation_counter.h).
void NoteAllocation(std::size_t size);

// While one lives, operator new refuses blocks of `bytes` or more as if memory had run out
// (std::bad_alloc, or null from the non-throwing forms).
class RefuseLargeBlocks {
 public:
  explicit RefuseLargeBlocks(std::size_t bytes);
  ~RefuseLargeBlocks();
  RefuseLargeBlocks(const RefuseLargeBlocks&) = delete;
  RefuseLargeBlocks& operator=(const RefuseLargeBlocks&) = delete;
};

}  // namespace hillmesh
