// The programs' malloc settings as the allocator takes them, and the benchmarks' window stack
// running with them: a 4 MB block (more than the heap has free), freed and asked for again, is
// mapped afresh. Under glibc's defaults the freed block raises the threshold past its size and
// the second one comes from the heap. Each case runs in a child process: the settings hold for
// a whole process.
#include <malloc.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "bench/viewer/viewer_on_screen.h"
#include "model/degrees.h"
#include "viewer/allocator_settings.h"

namespace hillmesh {

namespace {

// Exit status 0 when the second of two 4 MB blocks, one after the other, is given its own
// mapping.
[[noreturn]] void ExitWithTheProbesVerdict() {
  constexpr std::size_t Bytes = 4 * 1024 * 1024;
  void* volatile first = std::malloc(Bytes);
  std::free(first);
  const std::size_t before = mallinfo2().hblks;
  void* volatile second = std::malloc(Bytes);
  const std::size_t during = mallinfo2().hblks;
  std::free(second);
  std::_Exit(first != nullptr && second != nullptr && during == before + 1 ? 0 : 1);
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
TEST(AllocatorSettings, GlibcsDefaultsTakeTheSecondBlockFromTheHeap) {
  EXPECT_EXIT(ExitWithTheProbesVerdict(), ::testing::ExitedWithCode(1), "");
}

}  // namespace

}  // namespace hillmesh
