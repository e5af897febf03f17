// Frames in step with the display: the degree-3 viewer over the real SDL window and OpenGL
// device, paused at level 0, where drawing a frame takes a small part of a refresh. After two
// seconds of its run loop the frame rate that the overlay shows is the display's refresh rate
// (60 Hz when the display mode does not say) within 10 %, whether or not the driver waits
// for the retrace itself.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "model/degrees.h"
#include "viewer/frm_main.h"
#include "viewer/load.h"
#include "viewer/viewer_window.h"

namespace hillmesh {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(FramesInStep, PausedAtLevelZeroTheOverlayShowsTheRefreshRate) {
  ViewerWindow viewer;
  ASSERT_TRUE(viewer.Start(RowOfDegree(3)));
  frmMain& app = viewer.App();
  ASSERT_EQ(app.Terrain.LOD, 0);
  app.Paused = true;
  D3DDISPLAYMODE mode{};
  ASSERT_TRUE(app.Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode).Succeeded());
  const double refreshHz = mode.RefreshRate > 0 ? mode.RefreshRate : 60.0;

  RunLoopState loop = BeginRunLoop(app);
  const auto end = Clock::now() + 2s;
  while (Clock::now() < end) ASSERT_TRUE(RunPass(app, loop));
  EXPECT_GE(app.FramesPerSecond, 0.9 * refreshHz);
  EXPECT_LE(app.FramesPerSecond, 1.1 * refreshHz);
}

}  // namespace

}  // namespace hillmesh
