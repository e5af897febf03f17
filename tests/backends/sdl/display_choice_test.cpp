// The display-system rule: one table of session environments and the driver each gets.
#include "backends/sdl/display_choice.h"

#include <gtest/gtest.h>

namespace hillmesh {

namespace {

struct Session {
  const char* WaylandDisplay;  // null: not set
  const char* Display;
  const char* VideoDriver;
  const char* Driver;    // expected
  const char* Fallback;  // expected
  bool Fails;            // expected
};

class DisplayChoiceTest : public ::testing::TestWithParam<Session> {};

TEST_P(DisplayChoiceTest, PicksTheSessionsDisplaySystem) {
  const Session& s = GetParam();
  const DisplayChoice choice = ChooseDisplaySystem(s.WaylandDisplay, s.Display, s.VideoDriver);
  EXPECT_EQ(choice.Driver, s.Driver);
  EXPECT_EQ(choice.Fallback, s.Fallback);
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
        Session{"wayland-1", nullptr, nullptr, "wayland", "", false},
        Session{"wayland-1", "", nullptr, "wayland", "", false},
        // A Wayland session with XWayland beside it (GNOME, KDE): natively on the
        // compositor still, with X11 to go on to if the compositor does not answer.
        Session{"wayland-1", ":0", nullptr, "wayland", "x11", false},
        Session{"/run/user/1000/wayland-0", ":1", nullptr, "wayland", "x11", false},
        // A plain X session, or one whose Wayland setting is empty: X11.
        Session{nullptr, ":0", nullptr, "x11", "", false},
        Session{"", ":0", nullptr, "x11", "", false},
        // The user's driver wins, whatever else is set, also with no display at all; SDL
        // tries what it names and nothing else.
        Session{"wayland-1", ":0", "x11", "", "", false},
        Session{"wayland-1", ":0", "wayland", "", "", false},
        Session{nullptr, ":0", "wayland", "", "", false},
        Session{"wayland-1", nullptr, "x11", "", "", false},
        Session{nullptr, nullptr, "offscreen", "", "", false},
        // Neither, or only empty settings: no display; an empty driver names none.
        Session{nullptr, nullptr, nullptr, "", "", true}, Session{"", "", nullptr, "", "", true},
        Session{nullptr, nullptr, "", "", "", true}));

TEST(FallbackNotice, NamesBothDisplaysAndTheReason) {
  EXPECT_EQ(FallbackNotice("wayland-9", ":3", "wayland not available"),
            "no connection to the Wayland compositor wayland-9 (wayland not available); the "
            "window opens on the X display :3 instead");
}

}  // namespace

}  // namespace hillmesh
