// The icon a message box's style word selects.
#include "backends/sdl/message_box_icon.h"

#include <SDL_messagebox.h>
#include <gtest/gtest.h>

namespace hillmesh {

namespace {

TEST(MessageBoxIconFlag, StyleSelectsTheIcon) {
  EXPECT_EQ(MessageBoxIconFlag(16), SDL_MESSAGEBOX_ERROR);
  EXPECT_EQ(MessageBoxIconFlag(64), SDL_MESSAGEBOX_INFORMATION);
  EXPECT_EQ(MessageBoxIconFlag(48), SDL_MESSAGEBOX_WARNING);
  EXPECT_EQ(MessageBoxIconFlag(0), 0u);
}

}  // namespace

}  // namespace hillmesh
