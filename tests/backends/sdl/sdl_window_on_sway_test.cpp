// The window system natively on sway, with the output at several scales: the resolution is 96
// dpi per unit of the output's scale, as read from what SDL reports of the output, and sizes
// follow it. The output goes back to scale 1 after each test.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "backends/sdl/sdl_window_system.h"
#include "support/sway_probe.h"

namespace hillmesh {

namespace {

struct Scaled {
  const char* Name;
  const char* Scale;
  int Overlay;  // ScaleToDisplay(150): 150 * dpi / 96
  int Width;    // 6000 x 4500 twips at that dpi
  int Height;
};

void PrintTo(const Scaled& s, std::ostream* out) { *out << "scale " << s.Scale; }

class SdlWindowSystemOnSway : public ::testing::TestWithParam<Scaled> {
 protected:
  void TearDown() override {
    std::string error;
    EXPECT_TRUE(swayprobe::Command("output HEADLESS-1 scale 1", error)) << error;
  }
};

TEST_P(SdlWindowSystemOnSway, SizesFollowTheOutputsScale) {
  const Scaled& s = GetParam();
  std::string error;
  ASSERT_TRUE(swayprobe::Command(std::string("output HEADLESS-1 scale ") + s.Scale, error))
      << error;
  std::unique_ptr<SdlWindowSystem> ws;
  const Result created = CreateSdlWindowSystem(ws);
  ASSERT_TRUE(created.Succeeded()) << created.Description;
  EXPECT_EQ(ws->ScaleToDisplay(150), s.Overlay);
  EXPECT_EQ(ws->InnerSize().Width, s.Width);
  EXPECT_EQ(ws->InnerSize().Height, s.Height);
}

// The headless output is 1280 pixels across: at scale 2 its desktop is 640 units, at 1.25 it
// is 1024 (120 dpi).
INSTANTIATE_TEST_SUITE_P(Scales, SdlWindowSystemOnSway,
                         ::testing::Values(Scaled{"One", "1", 150, 400, 300},
                                           Scaled{"Two", "2", 300, 800, 600},
                                           Scaled{"OneAndAQuarter", "1.25", 188, 500, 375}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace hillmesh
