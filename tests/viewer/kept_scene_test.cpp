// The kept picture of a still scene is the scene: the degree-5 viewer over the real SDL window
// and OpenGL device, taken through changes of level, angle, fill, texture, pause, the buffer's
// bytes and a device reset for a new resolution (a window of another size: gl_present_test.cpp).
// After each, the frame shown from the kept picture equals, byte for byte, the same frame drawn
// afresh, and the kept picture was in fact shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "backends/gl/gl_test_hooks.h"
#include "model/degrees.h"
#include "platform/d3dx_math.h"
#include "records/patch_vertex.h"
#include "viewer/frm_main.h"
#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "viewer/render_frame.h"
#include "viewer/resolution_change.h"
#include "viewer/viewer_window.h"

namespace hillmesh {

namespace {

struct Scene {
  ViewerWindow& Viewer;
  frmMain& App;
  float Angle = 30.0f;  // degrees
};

// One frame at the scene's angle with the overlay's numbers as they stand: the run loop's
// frame without its counters, so that the fps line reads the same in the frames compared.
testing::AssertionResult Frame(Scene& scene) {
  BuildWorldMatrix(scene.App.WorldMatrix, scene.Angle);
  if (scene.App.Device->SetTransform(D3DTS_WORLD, scene.App.WorldMatrix).Failed() ||
      Render(scene.App).Failed() || !scene.App.Running) {
    return testing::AssertionFailure() << "the frame failed";
  }
  return testing::AssertionSuccess();
}

void Key(Scene& scene, std::int16_t key) { KeyUp(scene.App, key, 0); }

// Every height of the patch's own buffer halved, in place: the same buffer object, new bytes.
void RefillFlatter(Scene& scene) {
  IDirect3DVertexBuffer8& buffer = *scene.App.Terrain.VertexBuffer;
  BYTE* bytes = nullptr;
  ASSERT_TRUE(buffer.Lock(0, 0, &bytes, 0).Succeeded());
  for (UINT at = 0; at + PatchVertexStride <= buffer.Length(); at += PatchVertexStride) {
    PatchVertex v;
    std::memcpy(&v, bytes + at, sizeof v);
    v.Y *= 0.5f;
    std::memcpy(bytes + at, &v, sizeof v);
  }
  ASSERT_TRUE(buffer.Unlock().Succeeded());
}

struct Change {
  const char* Name;
  std::function<void(Scene&)> Make;
};

TEST(KeptScene, EveryChangeShowsTheSamePictureAsOneDrawnAfresh) {
  ViewerWindow viewer;
  ASSERT_TRUE(viewer.Start(RowOfDegree(5)));
  Scene scene{viewer, viewer.App()};
  IDirect3DDevice8& device = *scene.App.Device;
  RecordFramesAtPresent(device);
  const Change changes[] = {
      {"the start", [](Scene&) {}},
      {"two levels up",
       [](Scene& s) {
         Key(s, KeyLevelUp);
         Key(s, KeyLevelUp);
       }},
      {"another angle", [](Scene& s) { s.Angle = 75.0f; }},
      {"solid", [](Scene& s) { Key(s, KeySolid); }},
      {"a level up, solid", [](Scene& s) { Key(s, KeyLevelUp); }},
      {"textured", [](Scene& s) { Key(s, KeyTexture); }},
      {"the same buffer filled anew", [](Scene& s) { RefillFlatter(s); }},
      {"another angle, textured", [](Scene& s) { s.Angle = 200.0f; }},
      {"untextured", [](Scene& s) { Key(s, KeyTexture); }},
      {"wireframe", [](Scene& s) { Key(s, KeyWireframe); }},
      {"a level down", [](Scene& s) { Key(s, KeyLevelDown); }},
      // The reset remakes the back buffer (here at the size it had): what was kept of the old
      // one is drawn afresh, not shown.
      {"a device reset for a new resolution", [](Scene& s) { ResolutionChanged(s.App); }},
      {"paused, spinning, then paused again",
       [](Scene& s) {
         ASSERT_FALSE(s.App.Paused);  // the viewer starts spinning
         Key(s, KeyPause);
         ASSERT_TRUE(s.App.Paused);
         for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(Frame(s));
         Key(s, KeyPause);
         ASSERT_FALSE(s.App.Paused);
         RunLoopState loop = BeginRunLoop(s.App);
         loop.Angle = s.Angle;
         for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(RunPass(s.App, loop));
         Key(s, KeyPause);
         ASSERT_TRUE(s.App.Paused);
         s.Angle = loop.Angle + 10.0f;
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.Name);
    change.Make(scene);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::uint64_t shownBefore = GetGlKeptScenesShown(device);
    // Drawn, seen again and kept, then shown from the kept picture.
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(Frame(scene));
    EXPECT_EQ(GetGlKeptScenesShown(device), shownBefore + 1);
    const std::vector<std::uint8_t> shown = LastFrameAtPresent(device);
    SetGlKeepsScenes(device, false);
    ASSERT_TRUE(Frame(scene));
    const std::vector<std::uint8_t> drawn = LastFrameAtPresent(device);
    SetGlKeepsScenes(device, true);
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(shown.size(), drawn.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != drawn[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "bytes differ from the frame drawn afresh";
  }
}

}  // namespace

}  // namespace hillmesh
