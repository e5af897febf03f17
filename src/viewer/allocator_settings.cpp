// The programs' malloc settings (allocator_settings.h), on glibc's mallopt.
#include "viewer/allocator_settings.h"

#include <malloc.h>

namespace hillmesh {

void UseProgramMallocArenas() { mallopt(M_ARENA_MAX, MallocArenas); }

void FixProgramMallocThresholds() {
  // Fixed, not sliding: under glibc's sliding threshold every large block freed (a derived
  // index, a grown buffer's old store) raises it, and from then on blocks of that size settle
  // in the heap and keep the resident size megabytes above what the program holds. Above the
  // software rasteriser's 64 kB scene blocks, which every frame takes and gives back: mapped,
  // each would cost a frame a map, its page faults and an unmap. The update's own large blocks
  // are kept from one update to the next and are not at stake. The sliding threshold may have
  // moved the trim threshold meanwhile: back to its default, where a threshold fixed from the
  // start would have kept it.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(MallocMmapThresholdBytes));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(MallocTrimThresholdBytes));
}

}  // namespace hillmesh
