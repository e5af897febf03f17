// The SDL2 backend's services that need no window: fonts resolved through fontconfig, and the
// factory's failure, with its reason, when no display can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "backends/desktop/font_resolution.h"
#include "backends/sdl/sdl_window_system.h"

namespace hillmesh {

namespace {

struct FontCase {
  const char* Face;
  float Points;
  float Dpi;
  int PixelHeight;
};

class FontResolutionTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontResolutionTest, GivesAnInstalledFileAndThePixelHeight) {
  const FontCase& c = GetParam();
  FontconfigSystemFont font(c.Dpi);
  ASSERT_TRUE(font.SetName(c.Face).Succeeded());
  ASSERT_TRUE(font.SetSize(c.Points).Succeeded());
  FontHandle handle;
  const Result r = font.GetHandle(handle);
  ASSERT_TRUE(r.Succeeded()) << r.Description;
  EXPECT_TRUE(std::filesystem::is_regular_file(handle.File)) << handle.File;
  EXPECT_EQ(handle.PixelHeight, c.PixelHeight);
}

INSTANTIATE_TEST_SUITE_P(Faces, FontResolutionTest,
                         ::testing::Values(FontCase{"Verdana", 10.0f, 96.0f,
                                                    13},  // a substitute where absent
                                           FontCase{"Verdana", 10.0f, 144.0f, 20},
                                           FontCase{"DejaVu Sans", 8.0f, 96.0f, 11},
                                           FontCase{"No Such Face At All", 12.0f, 96.0f, 16},
                                           FontCase{"", 10.0f, 96.0f, 13}));

TEST(FontResolution, AnInstalledFaceResolvesToItsOwnFile) {
  std::string file;
  ASSERT_TRUE(ResolveFontFile("DejaVu Sans", file).Succeeded());
  EXPECT_NE(file.find("DejaVuSans"), std::string::npos) << file;
}

// The window system hands its fonts a configuration read ahead on another thread: the first
// look-up takes it, every later one reads its own, and all find the same installed face.
TEST(FontResolution, AConfigurationReadAheadServesTheFirstLookUpAndLaterOnesReadAfresh) {
  auto preloaded = std::make_shared<FontConfigurationLoad>();
  FontconfigSystemFont font(96.0f, preloaded);
  ASSERT_TRUE(font.SetName("DejaVu Sans").Succeeded());
  for (int lookUp = 1; lookUp <= 2; ++lookUp) {
    FontHandle handle;
    const Result r = font.GetHandle(handle);
    ASSERT_TRUE(r.Succeeded()) << "look-up " << lookUp << ": " << r.Description;
    EXPECT_NE(handle.File.find("DejaVuSans"), std::string::npos) << handle.File;
  }
  EXPECT_EQ(preloaded->Take(), nullptr);  // handed out once, to the first look-up
}

TEST(FontResolution, ASizeThatIsNoPositiveNumberIsRefusedAndTheOldOneKept) {
  FontconfigSystemFont font(96.0f);
  ASSERT_TRUE(font.SetSize(10.0f).Succeeded());
  for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
    const Result r = font.SetSize(bad);
    EXPECT_EQ(r.Code, E_INVALIDARG) << bad;
  }
  FontHandle handle;
  ASSERT_TRUE(font.GetHandle(handle).Succeeded());
  EXPECT_EQ(handle.PixelHeight, 13);
}

// The reasons main prints after "hillmesh: cannot open a window: ".
TEST(CreateSdlWindowSystem, FailsWithTheReasonWhenThereIsNoDisplay) {
  ASSERT_EQ(unsetenv("SDL_VIDEODRIVER"), 0);
  ASSERT_EQ(unsetenv("DISPLAY"), 0);
  ASSERT_EQ(unsetenv("WAYLAND_DISPLAY"), 0);
  std::unique_ptr<SdlWindowSystem> ws;
  Result r = CreateSdlWindowSystem(ws);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Description, "no display: neither WAYLAND_DISPLAY nor DISPLAY is set");
  EXPECT_EQ(ws, nullptr);

  // A display that no server answers: SDL's own reason, not a window off screen.
  ASSERT_EQ(setenv("DISPLAY", ":9876", 1), 0);
  r = CreateSdlWindowSystem(ws);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Description.rfind("SDL video cannot start: ", 0), 0u) << r.Description;
  EXPECT_EQ(ws, nullptr);

  // Likewise a Wayland session whose compositor is gone: SDL's reason, not X11's.
  ASSERT_EQ(unsetenv("DISPLAY"), 0);
  ASSERT_EQ(setenv("WAYLAND_DISPLAY", "hillmesh-no-such-compositor", 1), 0);
  r = CreateSdlWindowSystem(ws);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Description.rfind("SDL video cannot start: ", 0), 0u) << r.Description;
  EXPECT_EQ(ws, nullptr);
  ASSERT_EQ(unsetenv("WAYLAND_DISPLAY"), 0);
}

}  // namespace

}  // namespace hillmesh
