// Two thousand geometry updates through the level keys over the real OpenGL backend and the
// real SDL window under the X server: after every one exactly one vertex buffer is alive, and
// the frames drawn in between still succeed. Keys are called directly; no X input is involved.
#include <gtest/gtest.h>

#include <memory>

#include "backends/gl/gl_test_hooks.h"
#include "model/degrees.h"
#include "support/program_facts.h"
#include "viewer/frm_main.h"
#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "viewer/viewer_window.h"

namespace hillmesh {

namespace {

constexpr int Updates = 2000;

TEST(GlBufferSoak, OneVertexBufferAfterEachOfTwoThousandUpdates) {
  ViewerWindow viewer;
  ASSERT_TRUE(viewer.Start(RowOfDegree(3)));
  frmMain& app = viewer.App();
  ASSERT_TRUE(app.Device);
  RunLoopState loop = BeginRunLoop(app);
  ASSERT_EQ(GetGlLiveObjects(*app.Device).VertexBuffers, 1);

  // Up to 100 and down to 0 in turn, beyond each bound now and then.
  int direction = 1;
  for (int update = 1; update <= Updates; ++update) {
    if (app.Terrain.LOD == MaximumLOD && direction > 0 && update % 3 == 0) direction = -1;
    if (app.Terrain.LOD == MinimumLOD && direction < 0 && update % 3 == 0) direction = 1;
    KeyUp(app, direction > 0 ? facts::KeyPadPlus : facts::KeyPadMinus, 0);
    ASSERT_TRUE(app.Terrain.VertexBuffer) << "update " << update;
    ASSERT_EQ(GetGlLiveObjects(*app.Device).VertexBuffers, 1)
        << "update " << update << " at level " << app.Terrain.LOD;
    if (update % 200 == 0) {
      ASSERT_TRUE(RunPass(app, loop)) << "frame after update " << update;
      ASSERT_TRUE(app.Running) << "the frame after update " << update << " failed";
    }
  }
}

}  // namespace

}  // namespace hillmesh
