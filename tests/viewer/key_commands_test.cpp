// The keyboard commands as one table: which key changes what, with the loop running or not,
// at the level bounds, and keys that are not commands.
#include "viewer/key_commands.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

#include "support/program_facts.h"
#include "viewer/load.h"
#include "viewer/scripted_app.h"

namespace hillmesh {

namespace {

// Runs each keyboard command against a scripted window and device and checks the state it leaves.
// A table row gives the key, the loop state and the level beforehand, then the flags, render
// states, level and vertex buffer count expected afterwards. The table test sends its key through
// the window's event queue, while the single tests after it call KeyUp directly to cover repeated
// keys, a failing device call and a missing device.
struct KeyCase {
  const char* Name;
  std::int16_t Key;
  std::int16_t Shift;
  bool Running;
  std::int32_t Lod;  // before the key
  // What the key leaves.
  bool Paused;
  bool Texture;
  // Empty means that the key must make no SetRenderState call at all. Fill and Ambient are given
  // together or not at all, since the test looks only at Fill before it reads both.
  std::optional<DWORD> Fill;     // the fill mode set, if any
  std::optional<DWORD> Ambient;  // the ambient colour set, if any
  std::int32_t LodAfter;
  // Vertex buffers created by the key. A level key at its bound still counts one: plus at 100
  // leaves 100 and rebuilds.
  int Rebuilds;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.Name; }

class KeyCommands : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCommands, Table) {
  const KeyCase& c = GetParam();
  ScriptedApp s(3);
  ASSERT_TRUE(StartUp(s.App));
  // Set after StartUp, which itself leaves Running true and would undo a stopped case.
  s.App.Running = c.Running;
  s.App.Terrain.LOD = c.Lod;
  // Values no key sets, so that the device's state shows what the key's own calls set.
  ASSERT_TRUE(s.App.Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT).Succeeded());
  ASSERT_TRUE(s.App.Device->SetRenderState(D3DRS_AMBIENT, 0x12345678u).Succeeded());
  // Drops the calls made by StartUp and the two above, so the counts below belong to the key
  // alone.
  s.Graphics.ClearCalls();

  s.Window.PressKey(c.Key, c.Shift);
  s.Window.ProcessPendingEvents();

  EXPECT_EQ(s.App.Paused, c.Paused);
  EXPECT_EQ(s.App.TextureEnabled, c.Texture);
  EXPECT_EQ(s.App.Terrain.LOD, c.LodAfter);
  EXPECT_EQ(s.Graphics.Count("CreateVertexBuffer"), c.Rebuilds);
  if (c.Rebuilds > 0) {
    // Level n has n + 1 cells a side and two triangles a cell: level 6 gives 2 * 7 * 7 = 98.
    EXPECT_EQ(s.App.Terrain.TriangleCount, 2 * (c.LodAfter + 1) * (c.LodAfter + 1));
  }
  if (c.Fill) {
    ASSERT_EQ(s.Graphics.Count("SetRenderState"), 2);
    EXPECT_EQ(s.Graphics.Record().FillMode, *c.Fill);
    EXPECT_EQ(s.Graphics.Record().Ambient, *c.Ambient);
  } else {
    EXPECT_EQ(s.Graphics.Count("SetRenderState"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCommands,
    ::testing::Values(
        KeyCase{"P", 80, 0, true, 0, true, false, {}, {}, 0, 0},
        KeyCase{"PWithShift", 80, 1, true, 0, true, false, {}, {}, 0, 0},
        KeyCase{"PWhileStopped", 80, 0, false, 0, true, false, {}, {}, 0, 0},
        KeyCase{"T", 84, 0, true, 0, false, true, {}, {}, 0, 0},
        KeyCase{"TWithCtrl", 84, 2, false, 0, false, true, {}, {}, 0, 0},
        KeyCase{"S", 83, 0, true, 0, false, false, D3DFILL_SOLID, 0xFF202020u, 0, 0},
        KeyCase{"SWithShift", 83, 1, true, 0, false, false, D3DFILL_SOLID, 0xFF202020u, 0, 0},
        KeyCase{"SWhileStopped", 83, 0, false, 0, false, false, {}, {}, 0, 0},
        KeyCase{"W", 87, 0, true, 0, false, false, D3DFILL_WIREFRAME, 0xFFFFFFFFu, 0, 0},
        KeyCase{"WWhileStopped", 87, 0, false, 0, false, false, {}, {}, 0, 0},
        KeyCase{"NumpadPlus", 107, 0, true, 5, false, false, {}, {}, 6, 1},
        KeyCase{"NumpadPlusAtTop", 107, 0, true, 100, false, false, {}, {}, 100, 1},
        KeyCase{"NumpadPlusWhileStopped", 107, 0, false, 0, false, false, {}, {}, 1, 1},
        KeyCase{"NumpadMinus", 109, 0, true, 5, false, false, {}, {}, 4, 1},
        KeyCase{"NumpadMinusAtBottom", 109, 0, true, 0, false, false, {}, {}, 0, 1},
        KeyCase{"MainPlus", 187, 0, true, 5, false, false, {}, {}, 5, 0},
        KeyCase{"MainMinus", 189, 0, true, 5, false, false, {}, {}, 5, 0},
        KeyCase{"LowerCaseP", 112, 0, true, 0, false, false, {}, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(KeyCommands, TogglesTwiceComeBack) {
  ScriptedApp s(3);
  // Each key comes twice, so a command that only switched its flag on would fail here, though it
  // passes the table.
  for (const std::int16_t key : {facts::KeyP, facts::KeyT, facts::KeyP, facts::KeyT}) {
    KeyUp(s.App, key, 0);
  }
  EXPECT_FALSE(s.App.Paused);
  EXPECT_FALSE(s.App.TextureEnabled);
}

TEST(KeyCommands, AFailedFillModeEndsTheCommand) {
  ScriptedApp s(3);
  ASSERT_TRUE(StartUp(s.App));
  // Counted before ClearCalls, so that before + 1 picks the first SetRenderState call S makes.
  const int before = s.Graphics.Count("SetRenderState");
  s.Graphics.FailCall("SetRenderState", before + 1, D3DERR_INVALIDCALL);
  s.Graphics.ClearCalls();
  KeyUp(s.App, facts::KeyS, 0);
  EXPECT_EQ(s.Graphics.Count("SetRenderState"), 1);
  // Still the start-up ambient: S would have set 0xFF202020, but stops once the fill mode fails.
  EXPECT_EQ(s.Graphics.Record().Ambient, 0xFFFFFFFFu);
  EXPECT_TRUE(s.Window.MessageBoxes.empty());
}

TEST(KeyCommands, WithoutADeviceSAndWDoNothingAndLevelsStillChange) {
  ScriptedApp s(3);
  s.Graphics.SetHalMissing(true);
  ASSERT_TRUE(StartUp(s.App));
  ASSERT_TRUE(s.App.Running);
  KeyUp(s.App, facts::KeyS, 0);
  KeyUp(s.App, facts::KeyPadPlus, 0);
  EXPECT_EQ(s.App.Terrain.LOD, 1);
  EXPECT_EQ(s.App.Terrain.VertexBuffer, nullptr);
  // The count follows the level even with no buffer: 2 * 2 * 2 = 8 at level 1.
  EXPECT_EQ(s.App.Terrain.TriangleCount, 8);
  EXPECT_EQ(s.Window.MessageBoxes.size(), 1u);  // the start-up one only
}

}  // namespace

}  // namespace hillmesh
