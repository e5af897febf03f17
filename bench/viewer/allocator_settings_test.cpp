// The programs' malloc settings as the allocator takes them, and the benchmarks' window stack
// running with them: with a fixed threshold, large blocks asked for one after another are
// mapped afresh once the heap's free room is used up (a window stack may leave megabytes free
// in it). Under glibc's defaults, a large block freed first raises the threshold past their
// size and they all come from the heap. Each case runs in a child process: the settings hold
// for a whole process.
#include <malloc.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "bench/viewer/viewer_on_screen.h"
#include "model/degrees.h"
#include "viewer/allocator_settings.h"

namespace hillmesh {

namespace {

// Exit status 0 when most of 32 blocks of 4 MB, asked for after one of that size was freed, are
// given mappings of their own.
[[noreturn]] void ExitWithTheProbesVerdict() {
  constexpr std::size_t Bytes = 4 * 1024 * 1024;
  constexpr std::size_t Blocks = 32;
  void* volatile first = std::malloc(Bytes);
  std::free(first);
  const std::size_t before = mallinfo2().hblks;
  void* blocks[Blocks] = {};
  bool all = first != nullptr;
  for (void*& block : blocks) all = (block = std::malloc(Bytes)) != nullptr && all;
  const std::size_t during = mallinfo2().hblks;
  for (void* block : blocks) std::free(block);
  std::_Exit(all && during >= before + Blocks / 2 ? 0 : 1);
}

TEST(AllocatorSettings, TheProgramsSettingsMapALargeBlockAfresh) {
  EXPECT_EXIT(
      {
        UseProgramMallocArenas();
        FixProgramMallocThresholds();
        ExitWithTheProbesVerdict();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(AllocatorSettings, TheBenchmarksWindowStackRunsWithTheProgramsSettings) {
  EXPECT_EXIT(
      {
        const ViewerOnScreen viewer(RowOfDegree(3));
        ExitWithTheProbesVerdict();
      },
      ::testing::ExitedWithCode(0), "");
}

// Without the settings the probe says otherwise: the cases above do not pass by default.
TEST(AllocatorSettings, GlibcsDefaultsTakeTheBlocksFromTheHeap) {
  EXPECT_EXIT(ExitWithTheProbesVerdict(), ::testing::ExitedWithCode(1), "");
}

}  // namespace

}  // namespace hillmesh
