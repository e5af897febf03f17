// When a waiting caption goes to the title bar.
#include "backends/sdl/caption_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace hillmesh {

namespace {

TEST(TitleDue, ATitleWaitsAFramesTimeAcrossTheTickWrap) {
  struct Case {
    std::int32_t Since, Now;
    bool Due;
  };
  for (const Case c : {Case{1000, 1000, false}, Case{1000, 1015, false}, Case{1000, 1016, true},
                       Case{1000, 5000, true},
                       // The tick counter wraps from the largest value to the smallest.
                       Case{2147483640, -2147483642, false},  // 14 ms later
                       Case{2147483640, -2147483640, true},   // 16 ms later
                       Case{-10, 5, false}, Case{-10, 6, true}}) {
    EXPECT_EQ(TitleDue(c.Since, c.Now), c.Due) << c.Since << " to " << c.Now;
  }
}

}  // namespace

}  // namespace hillmesh
