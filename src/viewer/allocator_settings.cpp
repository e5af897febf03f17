// The programs' malloc settings (allocator_settings.h), on glibc's mallopt.
#include "viewer/allocator_settings.h"

#include <malloc.h>

namespace hillmesh {

void UseProgramMallocArenas() { mallopt(M_ARENA_MAX, MallocArenas); }

void FixProgramMallocThresholds() {
  // Blocks of the renderer's frames and of the buffers' copies are tens of kilobytes to 2 MB.
  // Under the default sliding threshold they settle in the heap after the first large free and
  // keep the resident size megabytes above what the program holds. The sliding threshold may
  // have moved the trim threshold meanwhile: back to its default, where a threshold fixed from
  // the start would have kept it.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(MallocMmapThresholdBytes));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(MallocTrimThresholdBytes));
}

}  // namespace hillmesh
