// The window system on a 96-dpi X server whose resource database a desktop has given a
// fractional Xft.dpi, as some do (96.9): the window, the font and the overlay sizes follow that
// resolution as it is, not cut to whole dots. The database is set back to 96 afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/sdl/sdl_window_on_x.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;

bool MergeXftDpi(const char* dpi) {
  const fs::path resources = fs::path(::testing::TempDir()) / "sdl_window_xft_dpi.txt";
  std::ofstream(resources) << "Xft.dpi: " << dpi << "\n";
  const std::string merge = "xrdb -nocpp -merge '" + resources.string() + "'";
  return std::system(merge.c_str()) == 0;
}

class SdlWindowSystemAtAFractionalXftDpi : public SdlWindowOnX {
 protected:
  void TearDown() override { EXPECT_TRUE(MergeXftDpi("96")); }
};

// Worked by hand at 96.9 dpi: 150 * 96.9 / 96 = 151.4; 6000 and 4500 twips are 403.75 and
// 302.8 pixels; 10 points are 13.5 pixels (13.46).
TEST_F(SdlWindowSystemAtAFractionalXftDpi, SizesFollowItUnrounded) {
  ASSERT_TRUE(MergeXftDpi("96.9"));
  Open();
  if (HasFatalFailure()) return;
  EXPECT_EQ(ws->ScaleToDisplay(150), 151);
  EXPECT_EQ(ws->InnerSize().Width, 404);
  EXPECT_EQ(ws->InnerSize().Height, 303);
  std::shared_ptr<SystemFont> font;
  ASSERT_TRUE(ws->CreateSystemFont(font).Succeeded());
  ASSERT_TRUE(font->SetSize(10.0f).Succeeded());
  FontHandle handle;
  ASSERT_TRUE(font->GetHandle(handle).Succeeded());
  EXPECT_EQ(handle.PixelHeight, 13);
}

}  // namespace

}  // namespace hillmesh
