// The display-system rule: one table of session environments and the driver each gets.
#include "backends/sdl/display_choice.h"

#include <gtest/gtest.h>

namespace hillmesh {

namespace {

struct Session {
  const char* WaylandDisplay;  // null: not set
  const char* Display;
  const char* VideoDriver;
  const char* Driver;  // expected
  bool Fails;          // expected
};

class DisplayChoiceTest : public ::testing::TestWithParam<Session> {};

TEST_P(DisplayChoiceTest, PicksTheSessionsDisplaySystem) {
  const Session& s = GetParam();
  const DisplayChoice choice = ChooseDisplaySystem(s.WaylandDisplay, s.Display, s.VideoDriver);
  EXPECT_EQ(choice.Driver, s.Driver);
  if (s.Fails) {
    EXPECT_EQ(choice.Failure, "no display: neither WAYLAND_DISPLAY nor DISPLAY is set");
  } else {
    EXPECT_EQ(choice.Failure, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayChoiceTest,
    ::testing::Values(
        // A Wayland session without an X server: natively on the compositor.
        Session{"wayland-1", nullptr, nullptr, "wayland", false},
        Session{"wayland-1", "", nullptr, "wayland", false},
        // XWayland beside it, or a plain X session: X11.
        Session{"wayland-1", ":0", nullptr, "x11", false},
        Session{nullptr, ":0", nullptr, "x11", false}, Session{"", ":0", nullptr, "x11", false},
        // The user's driver wins, whatever else is set, also with no display at all.
        Session{"wayland-1", ":0", "wayland", "", false},
        Session{nullptr, ":0", "wayland", "", false},
        Session{"wayland-1", nullptr, "x11", "", false},
        Session{nullptr, nullptr, "offscreen", "", false},
        // Neither, or only empty settings: no display; an empty driver names none.
        Session{nullptr, nullptr, nullptr, "", true}, Session{"", "", nullptr, "", true},
        Session{nullptr, nullptr, "", "", true}));

}  // namespace

}  // namespace hillmesh
