// The main window on an X server without GLX: the window is made all the same, and the surface
// it hands the device says why it has no OpenGL, as decided when the window was made.
#include <gtest/gtest.h>

#include "backends/sdl/sdl_window_on_x.h"

namespace hillmesh {

namespace {

class SdlWindowSystemWithoutGlx : public SdlWindowOnX {};

TEST_F(SdlWindowSystemWithoutGlx, TheSurfaceSaysTheServerHasNoGlx) {
  Open();
  if (HasFatalFailure()) return;
  const Result available = ws->Surface().OpenGlAvailable();
  EXPECT_EQ(available.Code, D3DERR_NOTAVAILABLE);
  EXPECT_EQ(available.Description, "no OpenGL on this display (the X server has no GLX extension)");
  ShowAndFind();
}

}  // namespace

}  // namespace hillmesh
