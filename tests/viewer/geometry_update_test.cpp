// The geometry update: counts, buffer size and bytes against the literal per-corner build, the
// failure paths, the elapsed time across a tick wrap, and the progress builds' captions and
// event processing, including a level key that arrives during a row.
#include "viewer/geometry_update.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/program_facts.h"
#include "viewer/initialise.h"
#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "viewer/scripted_app.h"
#include "mesh/tessellate.h"

namespace hillmesh {

namespace {

// Brings up the scripted device, fills the control grid from the window's own random sequence and
// sets the level, but builds nothing: each test makes its first update itself. A failed assertion
// in here returns only from this helper, so the calling test carries on.
void PrepareTerrain(ScriptedApp& s, std::int32_t lod) {
  ASSERT_TRUE(Initialise(s.App));
  FillControlGrid(s.App.Terrain, [&s] { return s.Window.NextRandom(); });
  s.App.Terrain.LOD = lod;
}

// The reference the update is measured against: the literal tessellator run over the patch's
// current heights into a list made anew for each call, so nothing carries over between calls.
// EXPECT is used because a fatal assertion cannot return from a function that has a result.
std::vector<BYTE> LiteralBytes(const Patch& patch, std::int32_t lod) {
  VertexList list;
  std::int32_t count = 0;
  EXPECT_TRUE(TessellatePatchLiteral(patch, lod, list, count));
  return BytesOfList(list);
}

class GeometryUpdateLevels : public ::testing::TestWithParam<std::int32_t> {};

// Checks count, size, create and lock calls, and content separately, so a failure shows which
// stage went wrong. The recorded calls are cleared after the preparation, so the single creation
// counted belongs to this update.
TEST_P(GeometryUpdateLevels, BuildsExactlyTheLiteralListIntoABufferOfItsSize) {
  const std::int32_t lod = GetParam();
  ScriptedApp s(3);
  PrepareTerrain(s, lod);
  s.Graphics.ClearCalls();

  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));

  // A level cuts each side of the patch into lod + 1 parts, with two triangles to a cell. Level 40
  // gives 2 * 41 * 41 = 3362 triangles.
  const std::int32_t triangles = 2 * (lod + 1) * (lod + 1);
  // 96 bytes are three vertices of 32 bytes each, since the list repeats shared corners instead of
  // indexing them. Level 100 has 20,402 triangles and so takes 1,958,592 bytes.
  const UINT bytes = static_cast<UINT>(triangles) * 96;
  EXPECT_EQ(s.App.Terrain.TriangleCount, triangles);
  ASSERT_NE(s.App.Terrain.VertexBuffer, nullptr);
  EXPECT_EQ(s.App.Terrain.VertexBuffer->Length(), bytes);
  EXPECT_EQ(s.Graphics.Count("CreateVertexBuffer"), 1);
  EXPECT_GE(s.Graphics.IndexOf("CreateVertexBuffer", std::to_string(bytes) + ", 0, 274, 0"), 0);
  EXPECT_GE(s.Graphics.IndexOf("Lock", "", 0), 0);
  EXPECT_EQ(BufferBytes(s.App.Terrain.VertexBuffer), LiteralBytes(s.App.Terrain, lod));
  EXPECT_TRUE(s.App.LastUpdateError.Succeeded());
  // The non-progress builds neither write the caption nor process events.
  EXPECT_TRUE(s.Window.Captions.empty());
  EXPECT_EQ(s.Window.ProcessPendingEventsCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, GeometryUpdateLevels, ::testing::Values(0, 1, 40, 100));

TEST(GeometryUpdate, HighDegreeMatchesTheLiteralBuild) {
  ScriptedApp s(50);
  PrepareTerrain(s, 2);
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_EQ(BufferBytes(s.App.Terrain.VertexBuffer), LiteralBytes(s.App.Terrain, 2));
}

TEST(GeometryUpdate, LevelZeroCornersInDrawingOrder) {
  ScriptedApp s(3);
  PrepareTerrain(s, 0);
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  const std::vector<BYTE> bytes = BufferBytes(s.App.Terrain.VertexBuffer);
  ASSERT_EQ(bytes.size(), 192u);
  // The two triangles of the single cell, which share the diagonal from (1, 0) to (0, 1). At level
  // 0 the vertices are the patch's own corners, so X and Z are exactly 0 or 1 and can be compared
  // without a tolerance. A changed order would alter the winding or the diagonal.
  const float expected[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 6; ++k) {
    PatchVertex v;
    // Copied out instead of cast, because a byte vector holds no PatchVertex objects to point at.
    // Vertex k starts at byte 32 * k, which gives the 192 bytes checked above for six vertices.
    std::memcpy(&v, bytes.data() + static_cast<std::size_t>(32 * k), sizeof v);
    EXPECT_EQ(v.X, expected[k][0]) << "vertex " << k;
    EXPECT_EQ(v.Z, expected[k][1]) << "vertex " << k;
    EXPECT_EQ(v.TU, v.X);
    EXPECT_EQ(v.TV, v.Z);
  }
}

// Guards against an update that adds to the list left by the one before, or that keeps the old
// buffer alive beside the new one: the second build must match the first byte for byte, with one
// buffer left.
TEST(GeometryUpdate, RepeatedUpdatesGiveIdenticalBytesAndReleaseTheOldBuffer) {
  ScriptedApp s(5);
  PrepareTerrain(s, 7);
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  const std::vector<BYTE> first = BufferBytes(s.App.Terrain.VertexBuffer);
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_EQ(BufferBytes(s.App.Terrain.VertexBuffer), first);
  EXPECT_EQ(s.Graphics.Live().Buffers, 1);
}

TEST(GeometryUpdate, FailedBufferCreationKeepsTheCountAndTheElapsedTime) {
  ScriptedApp s(3);
  PrepareTerrain(s, 4);
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  // The second creation is the one refused, because the successful update above already made the
  // first.
  s.Graphics.FailCall("CreateVertexBuffer", 2, D3DERR_OUTOFVIDEOMEMORY, "too big");
  s.Window.TickStep = 3;

  EXPECT_FALSE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_EQ(s.App.Terrain.VertexBuffer, nullptr);
  EXPECT_EQ(s.Graphics.Live().Buffers, 0);  // the old one went at the start
  // The triangles are counted before the buffer is asked for, so a refused creation leaves the
  // full count for level 4: 2 * 5 * 5 = 50. A null buffer, not a zero count, is therefore the sign
  // that there is nothing to draw.
  EXPECT_EQ(s.App.Terrain.TriangleCount, 50);
  EXPECT_EQ(s.App.UpdateTimeMs, 3);  // a duration, not the start tick
  EXPECT_EQ(s.App.LastUpdateError.Code, D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(s.App.LastUpdateError.Description, "too big");
}

// Covers a creation that hands back no buffer. The update must check the pointer as well as the
// result, and give a description of its own since the device supplies none.
TEST(GeometryUpdate, ABufferThatIsNoneFailsWithItsOwnReason) {
  ScriptedApp s(3);
  PrepareTerrain(s, 0);
  s.Graphics.SetBufferYieldsNone(true);
  EXPECT_FALSE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_EQ(s.App.Terrain.VertexBuffer, nullptr);
  EXPECT_TRUE(s.App.LastUpdateError.Failed());
  EXPECT_EQ(s.App.LastUpdateError.Description, "no vertex buffer was created");
}

// Initialise is left out on purpose, so there is no device. Tessellation does not depend on one:
// the count reaches 2 * 4 * 4 = 32 before the update fails with E_POINTER.
TEST(GeometryUpdate, WithoutADeviceTheWholeListIsBuiltAndTheUpdateFails) {
  ScriptedApp s(3);
  s.App.Terrain.LOD = 3;
  EXPECT_FALSE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_EQ(s.App.Terrain.TriangleCount, 32);
  EXPECT_EQ(s.App.Terrain.VertexBuffer, nullptr);
  EXPECT_EQ(s.App.LastUpdateError.Code, E_POINTER);
}

TEST(GeometryUpdate, ElapsedTimeIsRightAcrossATickWrap) {
  ScriptedApp s(3);
  PrepareTerrain(s, 1);
  // Eleven ticks on from 2147483644 passes the largest 32-bit value and wraps to -2147483641. The
  // difference taken modulo 2^32 is still 11, whereas a plain signed subtraction would overflow.
  s.Window.SetTick(std::numeric_limits<std::int32_t>::max() - 3);
  s.Window.TickStep = 11;
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_EQ(s.App.UpdateTimeMs, 11);
}

// The bytes that a fresh program's first update at `lod` leaves, over the same control heights:
// nothing kept from an earlier update.
std::vector<BYTE> FreshUpdateBytes(const Patch& patch, std::int32_t lod) {
  ScriptedApp fresh(patch.Degree);
  EXPECT_TRUE(Initialise(fresh.App));
  // The heights are copied, not drawn from the random sequence, so that both programs tessellate
  // the same surface and a difference in bytes can come only from what the other one kept.
  fresh.App.Terrain.Heights = patch.Heights;
  fresh.App.Terrain.LOD = lod;
  EXPECT_TRUE(UpdateGeometry(fresh.App, fresh.App.Terrain));
  return BufferBytes(fresh.App.Terrain.VertexBuffer);
}

// Levels up and down by one, jumps, a climb from 60 to 100 and back whose grids outgrow what is
// kept, and new control heights half way: every update's bytes are a fresh update's.
class GeometryUpdateLevelWalk : public ::testing::TestWithParam<int> {};

// Each step compares a long-lived program with one started just for that level, so anything stale
// in a kept list or grid shows at the step that first uses it. The assertions are fatal to stop at
// that step instead of repeating the failure down the walk.
TEST_P(GeometryUpdateLevelWalk, EveryLevelGivesTheBytesOfAFreshUpdate) {
  ScriptedApp s(GetParam());
  PrepareTerrain(s, 0);
  std::vector<std::int32_t> walk;
  for (std::int32_t lod = 0; lod <= 8; ++lod) walk.push_back(lod);
  for (std::int32_t lod = 7; lod >= 0; --lod) walk.push_back(lod);
  for (std::int32_t lod : {100, 99, 100, 3, 40, 0}) walk.push_back(lod);
  for (std::int32_t lod = 60; lod <= 100; lod += 2) walk.push_back(lod);
  for (std::int32_t lod = 100; lod >= 60; lod -= 5) walk.push_back(lod);
  // The walk reaches level 60 just before this point and starts with 60 again after it. Only the
  // heights differ between those two updates, so kept data that was matched by level alone would
  // give the old surface here.
  const std::size_t newHeightsAt = walk.size();
  for (std::int32_t lod : {60, 3, 100, 2}) walk.push_back(lod);
  for (std::size_t step = 0; step < walk.size(); ++step) {
    if (step == newHeightsAt) {
      FillControlGrid(s.App.Terrain, [] { return 0.75f; });
      // One height apart from the rest keeps the new surface from being flat, so that misplaced
      // control points would change the bytes.
      s.App.Terrain.Height(1, 0) = -3.5f;
    }
    s.App.Terrain.LOD = walk[step];
    ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain)) << "step " << step;
    ASSERT_EQ(BufferBytes(s.App.Terrain.VertexBuffer), FreshUpdateBytes(s.App.Terrain, walk[step]))
        << "step " << step << ", level " << walk[step];
  }
}

INSTANTIATE_TEST_SUITE_P(Degrees, GeometryUpdateLevelWalk, ::testing::Values(2, 5, 50));

// A failure in an update after others have left their list and grids: the failure's path is
// the one without them (no buffer, the reason kept), and the levels after it are right.
struct FailureAfterReuse {
  const char* Name;
  // The name of the recorded graphics call to refuse, as FailCall expects it.
  const char* Op;
  HRESULT Code;
  std::int32_t TrianglesLeft;  // at level 6
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const FailureAfterReuse& c, std::ostream* os) { *os << c.Name; }

class GeometryUpdateFailureAfterReuse : public ::testing::TestWithParam<FailureAfterReuse> {};

TEST_P(GeometryUpdateFailureAfterReuse, LeavesNoBufferAndTheNextLevelsAreRight) {
  const FailureAfterReuse& c = GetParam();
  ScriptedApp s(5);
  PrepareTerrain(s, 6);
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  s.App.Terrain.LOD = 7;
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  s.Graphics.FailCall(c.Op, 3, c.Code, "refused");  // the third: the two updates made one each

  // Going back to a level already built lets the update meet what levels 6 and 7 left behind, and
  // the refused call then interrupts it.
  s.App.Terrain.LOD = 6;
  EXPECT_FALSE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_EQ(s.App.Terrain.VertexBuffer, nullptr);
  EXPECT_EQ(s.Graphics.Live().Buffers, 0);
  EXPECT_EQ(s.App.Terrain.TriangleCount, c.TrianglesLeft);
  EXPECT_EQ(s.App.LastUpdateError.Code, c.Code);

  // The failed level comes first, so a retry cannot pass off a half-finished result as current.
  // Then come a larger and a much smaller level.
  for (const std::int32_t lod : {6, 7, 1}) {
    s.App.Terrain.LOD = lod;
    ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
    EXPECT_EQ(BufferBytes(s.App.Terrain.VertexBuffer), LiteralBytes(s.App.Terrain, lod))
        << "level " << lod;
  }
}

// A refused creation keeps the count of level 6, 2 * 7 * 7 = 98, while a refused lock or unlock
// resets it to 0, because by then a buffer existed that never received its triangles.
INSTANTIATE_TEST_SUITE_P(Steps, GeometryUpdateFailureAfterReuse,
                         ::testing::Values(FailureAfterReuse{"Creation", "CreateVertexBuffer",
                                                             D3DERR_OUTOFVIDEOMEMORY, 98},
                                           FailureAfterReuse{"Lock", "Lock", D3DERR_INVALIDCALL, 0},
                                           FailureAfterReuse{"Unlock", "Unlock", E_OUTOFMEMORY, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A fill whose lock or whose copy (the unlock that ends it) fails: the update fails as a failed
// creation does, and leaves no buffer that claims triangles it does not hold.
struct FillFailure {
  const char* Name;
  const char* Op;
  HRESULT Code;
  const char* Message;  // the start-up message at level 0
};

void PrintTo(const FillFailure& c, std::ostream* os) { *os << c.Name; }

class GeometryUpdateFillFailure : public ::testing::TestWithParam<FillFailure> {};

TEST_P(GeometryUpdateFillFailure, DropsTheBufferReportsTheErrorAndALaterLevelSucceeds) {
  const FillFailure& c = GetParam();
  ScriptedApp s(3);
  // Set before the start-up, because the start-up itself makes the first geometry update, and that
  // is the one meant to fail.
  s.Graphics.FailCall(c.Op, 1, c.Code, "fill refused");
  s.Window.TickStep = 5;

  // A failed first update does not stop the program from starting: StartUp still returns true, and
  // the user is told through one message box.
  ASSERT_TRUE(StartUp(s.App));

  EXPECT_EQ(s.App.Terrain.VertexBuffer, nullptr);
  EXPECT_EQ(s.App.Terrain.TriangleCount, 0);
  EXPECT_EQ(s.Graphics.Live().Buffers, 0);
  EXPECT_EQ(s.App.LastUpdateError.Code, c.Code);
  EXPECT_EQ(s.App.UpdateTimeMs, 5);  // the ticks of the failed attempt, not the start tick
  ASSERT_EQ(s.Window.MessageBoxes.size(), 1u);
  EXPECT_EQ(s.Window.MessageBoxes[0].Text, c.Message);

  // Only the first call was refused, so raising the level is enough to recover: level 1 builds 2 *
  // 2 * 2 = 8 triangles and clears the earlier error.
  KeyUp(s.App, facts::KeyPadPlus, 0);

  EXPECT_EQ(s.App.Terrain.LOD, 1);
  EXPECT_EQ(s.App.Terrain.TriangleCount, 8);
  ASSERT_NE(s.App.Terrain.VertexBuffer, nullptr);
  EXPECT_EQ(BufferBytes(s.App.Terrain.VertexBuffer), LiteralBytes(s.App.Terrain, 1));
  EXPECT_TRUE(s.App.LastUpdateError.Succeeded());
  EXPECT_EQ(s.Graphics.Live().Buffers, 1);
}

// The messages show the HRESULT as a signed decimal, which is why the codes are negative, and part
// the two lines with a lone carriage return.
INSTANTIATE_TEST_SUITE_P(
    Steps, GeometryUpdateFillFailure,
    ::testing::Values(
        FillFailure{"Lock", "Lock", D3DERR_INVALIDCALL,
                    "Unable to update geometry to level: 0\r[-2005530516] fill refused"},
        FillFailure{"Unlock", "Unlock", E_OUTOFMEMORY,
                    "Unable to update geometry to level: 0\r[-2147024882] fill refused"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct ProgressCase {
  std::int32_t Row;
  std::int32_t Lod;
  const char* Separator;
  const char* Text;
};

void PrintTo(const ProgressCase& c, std::ostream* os) {
  *os << c.Row << "/" << c.Lod << " with \"" << c.Separator << "\"";
}

class ProgressTexts : public ::testing::TestWithParam<ProgressCase> {};

// The text is 100 * Row / Lod rounded to four decimals with trailing zeros dropped: 1 of 40 gives
// 2.5, 2 of 3 gives 66.6667. The separator appears only when decimals remain, so 1 of 2 with a
// comma is plain 50.
TEST_P(ProgressTexts, ShortestFourDecimalForm) {
  const ProgressCase& c = GetParam();
  EXPECT_EQ(ProgressText(c.Row, c.Lod, c.Separator), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ProgressTexts,
                         ::testing::Values(ProgressCase{0, 3, ".", "0% complete"},
                                           ProgressCase{1, 3, ".", "33.3333% complete"},
                                           ProgressCase{2, 3, ".", "66.6667% complete"},
                                           ProgressCase{3, 3, ".", "100% complete"},
                                           ProgressCase{1, 40, ".", "2.5% complete"},
                                           ProgressCase{1, 64, ".", "1.5625% complete"},
                                           ProgressCase{3, 7, ".", "42.8571% complete"},
                                           ProgressCase{1, 100, ".", "1% complete"},
                                           ProgressCase{99, 100, ".", "99% complete"},
                                           ProgressCase{2, 3, ",", "66,6667% complete"},
                                           ProgressCase{1, 2, ",", "50% complete"}),
                         [](const auto& info) {
                           const ProgressCase& c = info.param;
                           // Test names must be unique and may hold only letters and digits here,
                           // so the separator is spelt out: row 2 of 3 occurs with both a point
                           // and a comma.
                           return "Row" + std::to_string(c.Row) + "Of" + std::to_string(c.Lod) +
                                  (std::string(c.Separator) == "," ? "Comma" : "Point");
                         });

// Degree 20 takes the progress build, unlike degree 3 above, which writes no captions. Level 3 has
// rows 0 to 3, and dividing the row by the level makes the last one read 100%, with events
// processed once for each row.
TEST(GeometryUpdateProgress, CaptionsAfterEveryRowAndEventsEachTime) {
  ScriptedApp s(20);
  PrepareTerrain(s, 3);
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_EQ(s.Window.Captions, (std::vector<std::string>{"0% complete", "33.3333% complete",
                                                         "66.6667% complete", "100% complete"}));
  EXPECT_EQ(s.Window.ProcessPendingEventsCalls, 4);
}

// Rows 0 to 40 make 41 captions in steps of 2.5. The update does not put the old caption back
// afterwards.
TEST(GeometryUpdateProgress, LevelFortyShowsFortyOneStepsAndKeepsTheLast) {
  ScriptedApp s(50);
  PrepareTerrain(s, 40);
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  ASSERT_EQ(s.Window.Captions.size(), 41u);
  EXPECT_EQ(s.Window.Captions[1], "2.5% complete");
  EXPECT_EQ(s.Window.Caption, "100% complete");
}

// At level 0 the percentage would be 0 divided by 0, so no caption is written, yet the single row
// still processes events.
TEST(GeometryUpdateProgress, LevelZeroLeavesTheCaptionAndProcessesEventsOnce) {
  ScriptedApp s(20);
  PrepareTerrain(s, 0);
  ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_TRUE(s.Window.Captions.empty());
  EXPECT_EQ(s.Window.ProcessPendingEventsCalls, 1);
  EXPECT_EQ(s.Window.Caption, facts::Caption);
}

TEST(GeometryUpdateProgress, LevelKeyDuringARowFinishesThenRebuildsAtTheNewLevel) {
  ScriptedApp s(20);
  PrepareTerrain(s, 3);
  // The second call comes after row 1, in the middle of the level 3 build. The key raises the
  // level at once, but the running build must keep the level it began with, or its remaining rows
  // would no longer fit its grid and list.
  s.Window.PressKey(107, 0, /*atProcessPendingEventsCall=*/2);

  EXPECT_TRUE(UpdateGeometry(s.App, s.App.Terrain));

  EXPECT_EQ(s.App.Terrain.LOD, 4);
  EXPECT_EQ(s.App.Terrain.TriangleCount, 50);
  ASSERT_NE(s.App.Terrain.VertexBuffer, nullptr);
  EXPECT_EQ(s.App.Terrain.VertexBuffer->Length(), 50u * 96u);
  EXPECT_EQ(BufferBytes(s.App.Terrain.VertexBuffer), LiteralBytes(s.App.Terrain, 4));
  EXPECT_EQ(s.Graphics.Live().Buffers, 1);
  // The first build ran to its end at level 3, then one build at level 4.
  EXPECT_EQ(s.Window.Captions,
            (std::vector<std::string>{"0% complete", "33.3333% complete", "66.6667% complete",
                                      "100% complete", "0% complete", "25% complete",
                                      "50% complete", "75% complete", "100% complete"}));
  // One buffer for the finished level 3 build and one for the rebuild. The first is released
  // again, which is why only one is live.
  EXPECT_EQ(s.Graphics.Count("CreateVertexBuffer"), 2);
  EXPECT_FALSE(s.App.UpdateInProgress);
}

TEST(GeometryUpdateProgress, CloseRequestDuringAnUpdateLetsItFinish) {
  ScriptedApp s(20);
  PrepareTerrain(s, 3);
  // Set by hand because no run loop is entered here; the false expected below then shows that the
  // close request was taken in during the update.
  s.App.Running = true;
  s.Window.RequestClose(/*atProcessPendingEventsCall=*/1);
  EXPECT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  EXPECT_FALSE(s.App.Running);
  EXPECT_EQ(s.App.Terrain.TriangleCount, 32);
  EXPECT_NE(s.App.Terrain.VertexBuffer, nullptr);
}

}  // namespace

}  // namespace hillmesh
