// The geometry update when memory runs out while the triangle list grows: the update fails
// with an out-of-memory error, makes no buffer of zeroed filler, and counts only what it built;
// also when an earlier update left a list too small to hold the new level.
// This binary replaces the global allocation functions so that large blocks can be refused.
#include <gtest/gtest.h>

#include "support/allocation_counter.h"
#include "viewer/initialise.h"
#include "viewer/scripted_app.h"
#include "viewer/geometry_update.h"
#include "mesh/tessellate.h"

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

std::vector<BYTE> LiteralBytes(const Patch& patch, std::int32_t lod) {
  VertexList list;
  std::int32_t count = 0;
  EXPECT_TRUE(TessellatePatchLiteral(patch, lod, list, count));
  return BytesOfList(list);
}

TEST(GeometryUpdateMemory, AKeptListThatCannotGrowFailsTheUpdateAndLaterLevelsAreRight) {
  ScriptedApp s(3);
  ASSERT_TRUE(Initialise(s.App));
  FillControlGrid(s.App.Terrain, [&s] { return s.Window.NextRandom(); });
  s.App.Terrain.LOD = 40;
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));

  s.App.Terrain.LOD = 100;  // 1,958,592 bytes of list: more than level 40 left room for
  bool updated = true;
  {
    const RefuseLargeBlocks refuse(1024 * 1024);
    updated = UpdateGeometry(s.App, s.App.Terrain);
  }
  EXPECT_FALSE(updated);
  EXPECT_EQ(s.App.LastUpdateError.Code, E_OUTOFMEMORY);
  EXPECT_EQ(s.App.Terrain.VertexBuffer, nullptr);

  for (const std::int32_t lod : {100, 40}) {
    s.App.Terrain.LOD = lod;
    ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain)) << "level " << lod;
    EXPECT_EQ(BufferBytes(s.App.Terrain.VertexBuffer), LiteralBytes(s.App.Terrain, lod))
        << "level " << lod;
  }
}

}  // namespace

}  // namespace hillmesh
