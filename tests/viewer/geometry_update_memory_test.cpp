// The geometry update when memory runs out while the triangle list grows: the update fails
// with an out-of-memory error, makes no buffer of zeroed filler, and counts only what it built.
// This binary replaces the global allocation functions so that large blocks can be refused.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "viewer/initialise.h"
#include "viewer/scripted_app.h"
#include "viewer/geometry_update.h"

namespace hillmesh {

namespace {

// Blocks of this many bytes or more are refused while it is non-zero.
std::atomic<std::size_t> refuseFrom{0};

void* Allocate(std::size_t size) {
  const std::size_t limit = refuseFrom.load();
  if (limit != 0 && size >= limit) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

struct RefuseLargeBlocks {
  explicit RefuseLargeBlocks(std::size_t bytes) { refuseFrom = bytes; }
  ~RefuseLargeBlocks() { refuseFrom = 0; }
  RefuseLargeBlocks(const RefuseLargeBlocks&) = delete;
  RefuseLargeBlocks& operator=(const RefuseLargeBlocks&) = delete;
};

}  // namespace

}  // namespace hillmesh

void* operator new(std::size_t size) { return hillmesh::Allocate(size); }
void* operator new[](std::size_t size) { return hillmesh::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
