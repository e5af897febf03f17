// SDL's allocator hooks of sdl_allocation_counter.h. SDL's hooks take no context argument,
// hence the file-scope state below.
#include "sdl_allocation_counter.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace hillmesh {

namespace {

std::atomic<std::size_t> largestSdl{0};

void NoteSdl(std::size_t size) {
  NoteAllocation(size);
  std::size_t seen = largestSdl.load(std::memory_order_relaxed);
  while (size > seen && !largestSdl.compare_exchange_weak(seen, size)) {
  }
}

SDL_malloc_func sdlMalloc = nullptr;
SDL_calloc_func sdlCalloc = nullptr;
SDL_realloc_func sdlRealloc = nullptr;
SDL_free_func sdlFree = nullptr;

void* SDLCALL CountedMalloc(std::size_t size) {
  NoteSdl(size);
  return sdlMalloc(size);
}

void* SDLCALL CountedCalloc(std::size_t count, std::size_t size) {
  NoteSdl(size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size);
  return sdlCalloc(count, size);
}

void* SDLCALL CountedRealloc(void* p, std::size_t size) {
  NoteSdl(size);
  return sdlRealloc(p, size);
}

void SDLCALL PassFree(void* p) { sdlFree(p); }

}  // namespace

void CountSdlAllocations() {
  if (sdlMalloc != nullptr) return;
  // The originals are libc's, so memory from before the switch is freed correctly after it.
  SDL_GetOriginalMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
  SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, PassFree);
}

void ResetLargestAllocations() {
  ResetLargestAllocation();
  largestSdl.store(0);
}

std::size_t LargestSdlAllocation() { return largestSdl.load(); }

}  // namespace hillmesh
