// The seven programs seen through what they do at start-up: the triangles of their first
// geometry and whether its build shows progress in the caption.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "viewer/load.h"
#include "viewer/scripted_app.h"

namespace hillmesh {

namespace {

// What each program does at start-up, from the program list: the level it builds (two
// triangles per cell, (level + 1)^2 cells) and whether that build shows its progress in the
// caption, one refresh of the caption and of events per row of cells.
struct StartBehaviour {
  int Degree;
  std::int32_t Triangles;
  int ProgressRows;  // 0: the caption is never touched
};
constexpr StartBehaviour Starts[] = {
    {2, 2, 0}, {3, 2, 0}, {4, 2, 0}, {5, 2, 0}, {10, 2, 0}, {20, 882, 21}, {50, 3362, 41},
};

void ExpectStartGeometry(const DegreeRow& row) {
  SCOPED_TRACE("degree " + std::to_string(row.Degree));
  const StartBehaviour* expected = nullptr;
  for (const StartBehaviour& start : Starts) {
    if (start.Degree == row.Degree) expected = &start;
  }
  ASSERT_NE(expected, nullptr) << "a program without a row here";
  ScriptedApp s(row);
  ASSERT_TRUE(StartUp(s.App));
  EXPECT_EQ(s.App.Terrain.TriangleCount, expected->Triangles);
  EXPECT_EQ(BufferBytes(s.App.Terrain.VertexBuffer).size(),
            static_cast<std::size_t>(expected->Triangles) * 3 * sizeof(PatchVertex));
  EXPECT_EQ(s.Window.NextRandomCalls, (row.Degree + 1) * (row.Degree + 1));
  EXPECT_EQ(s.Window.ProcessPendingEventsCalls, expected->ProgressRows);
  if (expected->ProgressRows == 0) {
    EXPECT_TRUE(s.Window.Captions.empty());
  } else {
    EXPECT_EQ(s.Window.Captions.size(), static_cast<std::size_t>(expected->ProgressRows));
    EXPECT_EQ(s.Window.Caption, "100% complete");
  }
}

TEST(Variants, StartGeometryAndCaptionOfEveryProgram) {
  for (const DegreeRow& row : DegreeRows) ExpectStartGeometry(row);
}

}  // namespace

}  // namespace hillmesh
