// Two thousand geometry updates through the level keys over the real OpenGL backend and the
// real SDL window under the X server: after every one exactly one vertex buffer is alive, and
// the frames drawn in between still succeed. And a walk up and down the levels, where each
// buffer takes the store the one before it left: the GL store holds what a fresh build gives.
// Keys are called directly; no X input is involved.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "backends/gl/gl_test_hooks.h"
#include "mesh/tessellate.h"
#include "model/degrees.h"
#include "support/program_facts.h"
#include "viewer/frm_main.h"
#include "viewer/geometry_update.h"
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

// The bytes of a fresh build at `lod`: no kept grid, a list of its own.
std::vector<std::uint8_t> FreshBytes(const Patch& patch, std::int32_t lod) {
  VertexList list;
  std::int32_t count = 0;
  EXPECT_TRUE(TessellatePatch(patch, lod, list, count));
  std::vector<std::uint8_t> bytes(list.size() * sizeof(PatchVertex));
  std::memcpy(bytes.data(), list.data(), bytes.size());
  return bytes;
}

class GlLevelWalk : public ::testing::TestWithParam<int> {};

// Up by one, down by one, and jumps that outgrow the kept store, shrink into it and come back.
TEST_P(GlLevelWalk, EachLevelsGlStoreHoldsTheBytesOfAFreshBuild) {
  ViewerWindow viewer;
  ASSERT_TRUE(viewer.Start(RowOfDegree(GetParam())));
  frmMain& app = viewer.App();
  ASSERT_TRUE(app.Device);
  RunLoopState loop = BeginRunLoop(app);
  std::vector<std::int32_t> walk;
  for (std::int32_t lod = 0; lod <= 6; ++lod) walk.push_back(lod);
  for (std::int32_t lod = 5; lod >= 0; --lod) walk.push_back(lod);
  for (std::int32_t lod : {100, 99, 100, 3, 97, 100, 0, 100}) walk.push_back(lod);
  for (const std::int32_t lod : walk) {
    app.Terrain.LOD = lod;
    ASSERT_TRUE(UpdateGeometry(app, app.Terrain)) << "level " << lod;
    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(ReadVertexBufferStore(*app.Terrain.VertexBuffer, stored).Succeeded());
    ASSERT_EQ(stored, FreshBytes(app.Terrain, lod)) << "level " << lod;
    // A frame between updates, as the program draws one: its index derivation reads the store.
    ASSERT_TRUE(RunPass(app, loop)) << "level " << lod;
  }
}

INSTANTIATE_TEST_SUITE_P(Degrees, GlLevelWalk, ::testing::Values(2, 5, 50));

}  // namespace

}  // namespace hillmesh
