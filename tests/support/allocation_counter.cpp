// The allocation watch behind allocation_counter.h. The peak and the refusal are process-wide
// state by nature (operator new takes no context argument), hence the file-scope state below.
#include "support/allocation_counter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace hillmesh {

namespace {

std::atomic<std::size_t> largest{0};
// Blocks of this many bytes or more are refused while it is non-zero.
std::atomic<std::size_t> refuseFrom{0};

void Raise(std::atomic<std::size_t>& peak, std::size_t size) {
  std::size_t seen = peak.load(std::memory_order_relaxed);
  while (size > seen && !peak.compare_exchange_weak(seen, size)) {
  }
}

void Note(std::size_t size) { Raise(largest, size); }

void* Allocate(std::size_t size) {
  Note(size);
  const std::size_t limit = refuseFrom.load();
  if (limit != 0 && size >= limit) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void NoteAllocation(std::size_t size) { Note(size); }

void ResetLargestAllocation() { largest.store(0); }

std::size_t LargestAllocation() { return largest.load(); }

RefuseLargeBlocks::RefuseLargeBlocks(std::size_t bytes) { refuseFrom = bytes; }
RefuseLargeBlocks::~RefuseLargeBlocks() { refuseFrom = 0; }

}  // namespace hillmesh

void* operator new(std::size_t size) { return hillmesh::Allocate(size); }
void* operator new[](std::size_t size) { return hillmesh::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The non-throwing forms too: left to the sanitizer's own, their memory would come back through
// the delete above as if from malloc, which it reports as a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return hillmesh::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return ::operator new(size, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
