// The geometry update when memory runs out while the triangle list grows: the update fails
// with an out-of-memory error, makes no buffer of zeroed filler, and counts only what it built.
// This binary replaces the global allocation functions so that large blocks can be refused.
#include <gtest/gtest.h>

#include "support/allocation_counter.h"
#include "viewer/initialise.h"
#include "viewer/scripted_app.h"
#include "viewer/geometry_update.h"

namespace hillmesh {

namespace {

TEST(GeometryUpdateMemory, AListThatCannotGrowFailsTheUpdateWithoutFiller) {
  ScriptedApp s(3);
  ASSERT_TRUE(Initialise(s.App));
  FillControlGrid(s.App.Terrain, [&s] { return s.Window.NextRandom(); });
  s.App.Terrain.LOD = 40;  // 322,752 bytes of list
  s.Graphics.ClearCalls();
  s.Window.TickStep = 2;

  bool updated = true;
  {
    const RefuseLargeBlocks refuse(64 * 1024);
    updated = UpdateGeometry(s.App, s.App.Terrain);
  }

  EXPECT_FALSE(updated);
  EXPECT_EQ(s.App.LastUpdateError.Code, E_OUTOFMEMORY);
  EXPECT_EQ(s.App.Terrain.VertexBuffer, nullptr);
  EXPECT_EQ(s.Graphics.Count("CreateVertexBuffer"), 0);
  // Only whole triangles that fitted are counted: fewer than the level has, more than none.
  EXPECT_GT(s.App.Terrain.TriangleCount, 0);
  EXPECT_LT(s.App.Terrain.TriangleCount, 3362);
  EXPECT_EQ(s.App.UpdateTimeMs, 2);  // the failed attempt's duration

  // With memory back, the same update succeeds in full.
  EXPECT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_EQ(s.App.Terrain.TriangleCount, 3362);
}

}  // namespace

}  // namespace hillmesh
