// The display traits' table for each system, the system of SDL's driver, and why a window has no
// OpenGL. The table's rows are written out by hand from what each system needs.
#include "backends/sdl/display_traits.h"

#include <gtest/gtest.h>

#include <ostream>

namespace hillmesh {

namespace {

TEST(DisplaySystemOfDriver, NamesX11AndWaylandAndNothingElse) {
  EXPECT_EQ(DisplaySystemOfDriver("x11"), DisplaySystem::X11);
  EXPECT_EQ(DisplaySystemOfDriver("wayland"), DisplaySystem::Wayland);
  for (const char* other : {"offscreen", "KMSDRM", "dummy", "", "waylandx", "x"}) {
    EXPECT_EQ(DisplaySystemOfDriver(other), DisplaySystem::Other) << other;
  }
  EXPECT_EQ(DisplaySystemOfDriver(nullptr), DisplaySystem::Other);
}

struct TraitsRow {
  DisplaySystem System;
  bool SizedInLogicalUnits;
  bool HoldsItsSizeItself;
  bool AsksForTheKeyboard;
  CaptionRoute Captions;
  const char* OpenGlInterface;
};

void PrintTo(const TraitsRow& row, std::ostream* os) {
  *os << "system " << static_cast<int>(row.System);
}

class DisplayTraitsTable : public ::testing::TestWithParam<TraitsRow> {};

// Each trait a fault of its own: asking for the keyboard on Wayland crashes sway 1.7 when the
// window closes soon after; a Wayland window not sized in logical units is twice too large at
// scale 2, and one whose size SDL holds is never told to the compositor as fixed, so sway tiles
// it; an X11 window that does not ask for the keyboard stays unfocused under some managers.
TEST_P(DisplayTraitsTable, HoldsWhatEachSystemNeeds) {
  const TraitsRow& want = GetParam();
  const DisplayTraits traits = TraitsOfSystem(want.System);
  EXPECT_EQ(traits.System, want.System);
  EXPECT_EQ(traits.SizedInLogicalUnits, want.SizedInLogicalUnits);
  EXPECT_EQ(traits.HoldsItsSizeItself, want.HoldsItsSizeItself);
  EXPECT_EQ(traits.AsksForTheKeyboard, want.AsksForTheKeyboard);
  EXPECT_EQ(traits.Captions, want.Captions);
  EXPECT_EQ(traits.OpenGl.Interface, want.OpenGlInterface);
  // Decided only as the window is made.
  EXPECT_EQ(traits.Dpi, 96.0f);
  EXPECT_EQ(traits.OpenGl.WhyNot, "");
}

INSTANTIATE_TEST_SUITE_P(Systems, DisplayTraitsTable,
                         ::testing::Values(TraitsRow{DisplaySystem::X11, false, false, true,
                                                     CaptionRoute::PacedSdlTitle, "GLX"},
                                           TraitsRow{DisplaySystem::Wayland, true, true, false,
                                                     CaptionRoute::PacedSdlTitle, "EGL"},
                                           TraitsRow{DisplaySystem::Other, false, false, true,
                                                     CaptionRoute::SdlTitle, ""}));

TEST(WhyNoOpenGl, NamesGlxOnAnXServerWithoutItAndEglOnWayland) {
  EXPECT_EQ(WhyNoOpenGl(DisplaySystem::X11, false, "Couldn't find matching GLX visual"),
            "the X server has no GLX extension");
  EXPECT_EQ(WhyNoOpenGl(DisplaySystem::X11, true, "Couldn't find matching GLX visual"),
            "Couldn't find matching GLX visual");
  EXPECT_EQ(WhyNoOpenGl(DisplaySystem::Wayland, true, "Could not initialize EGL"),
            "EGL: Could not initialize EGL");
  EXPECT_EQ(WhyNoOpenGl(DisplaySystem::Other, true, "No OpenGL support in video driver"),
            "No OpenGL support in video driver");
}

}  // namespace

}  // namespace hillmesh
