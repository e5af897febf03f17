// A change of the window's resolution while the program runs, over the recording device and
// the scripted window: the device reset at the window's new pixel size with the parameters it
// was made with, the overlay font remade at its new pixel height, the overlay's rectangles at
// the new resolution, and nothing else of the state changed. Sizes worked by hand: 6000 x 4500
// twips and 10 points at 192 dpi are 800 x 600 and 27 pixels (13 at 96).
#include "viewer/resolution_change.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "viewer/load.h"
#include "viewer/scripted_app.h"

namespace hillmesh {

namespace {

struct DegreeThree : ScriptedApp {
  DegreeThree() : ScriptedApp(3) {}
};

// Runs passes until the scripted queue is empty (one more pass draws after it).
void RunUntilDispatched(DegreeThree& s, RunLoopState& loop) {
  for (int pass = 0; pass < 10 && !s.Window.Queue.empty(); ++pass)
    ASSERT_TRUE(RunPass(s.App, loop));
  ASSERT_TRUE(s.Window.Queue.empty());
}

TEST(ResolutionChange, ResetsTheBackBufferAndRemakesTheFontAndKeepsTheRest) {
  DegreeThree s;
  s.Window.Inner = {400, 300};
  s.Window.TickStep = 7;
  ASSERT_TRUE(StartUp(s.App));
  RunLoopState loop = BeginRunLoop(s.App);
  // A state that differs from the start in every way a key can make it.
  for (const std::int16_t key : {KeyLevelUp, KeySolid, KeyTexture}) s.Window.PressKey(key);
  RunUntilDispatched(s, loop);
  ASSERT_TRUE(RunPass(s.App, loop));
  s.Window.PressKey(KeyPause);
  RunUntilDispatched(s, loop);
  const float angle = loop.Angle;
  ASSERT_GT(angle, 0.0f);
  const std::int32_t lod = s.App.Terrain.LOD;
  const IDirect3DVertexBuffer8* buffer = s.App.Terrain.VertexBuffer.get();
  const std::shared_ptr<ID3DXFont> oldFont = s.App.OverlayFont;
  const int fontsBefore = s.Graphics.Count("CreateFont");
  const D3DPRESENT_PARAMETERS made = s.Graphics.LastDeviceRequest()->Parameters;
  ASSERT_TRUE(s.Graphics.Resets().empty());

  s.Window.ChangeResolution(192.0f, {800, 600});
  RunUntilDispatched(s, loop);

  ASSERT_EQ(s.Graphics.Resets().size(), 1u);
  const D3DPRESENT_PARAMETERS& reset = s.Graphics.Resets()[0];
  EXPECT_EQ(reset.BackBufferWidth, 800u);
  EXPECT_EQ(reset.BackBufferHeight, 600u);
  // The rest as the device was made.
  EXPECT_EQ(reset.Windowed, made.Windowed);
  EXPECT_EQ(reset.SwapEffect, D3DSWAPEFFECT_COPY_VSYNC);
  EXPECT_EQ(reset.BackBufferFormat, made.BackBufferFormat);
  EXPECT_EQ(reset.hDeviceWindow, made.hDeviceWindow);
  EXPECT_EQ(reset.EnableAutoDepthStencil, 1);
  EXPECT_EQ(reset.AutoDepthStencilFormat, D3DFMT_D16);
  EXPECT_EQ(reset.BackBufferCount, 1u);
  // One new font, at the new height, drawing the overlay from now on.
  EXPECT_EQ(s.Graphics.Count("CreateFont"), fontsBefore + 1);
  EXPECT_GE(s.Graphics.IndexOf("CreateFont", "/scripted/fonts/Verdana, 27"), 0);
  EXPECT_NE(s.App.OverlayFont, oldFont);
  s.Graphics.ClearCalls();
  ASSERT_TRUE(RunPass(s.App, loop));
  ASSERT_EQ(s.Graphics.Texts().size(), 4u);
  const RECT first = s.Graphics.Texts()[0].Rect;
  EXPECT_EQ(s.Graphics.Texts()[0].Font, s.App.OverlayFont.get());
  EXPECT_EQ((std::vector<std::int32_t>{first.left, first.top, first.right, first.bottom}),
            (std::vector<std::int32_t>{0, 0, 150, 30}));
  // Nothing else changed: level, geometry, spin, pause, fill, texture.
  EXPECT_EQ(s.App.Terrain.LOD, lod);
  EXPECT_EQ(s.App.Terrain.VertexBuffer.get(), buffer);
  EXPECT_EQ(loop.Angle, angle);
  EXPECT_TRUE(s.App.Paused);
  EXPECT_TRUE(s.App.TextureEnabled);
  EXPECT_EQ(s.Graphics.Record().FillMode, D3DFILL_SOLID);
  EXPECT_TRUE(s.App.Running);
  EXPECT_TRUE(s.Window.MessageBoxes.empty());
}

TEST(ResolutionChange, WithoutADeviceRemakesNothing) {
  DegreeThree s;
  s.Graphics.FailCall("CreateDevice", 1, D3DERR_NOTAVAILABLE, "no OpenGL");
  ASSERT_TRUE(StartUp(s.App));
  ASSERT_EQ(s.App.Device, nullptr);
  s.Window.ChangeResolution(192.0f, {800, 600});
  s.Window.ProcessPendingEvents();
  EXPECT_TRUE(s.Graphics.Resets().empty());
  EXPECT_EQ(s.Graphics.Count("CreateFont"), 0);
}

TEST(ResolutionChange, AFailedResetKeepsTheOldParametersAndStillRemakesTheFont) {
  DegreeThree s;
  ASSERT_TRUE(StartUp(s.App));
  s.Graphics.FailCall("Reset", 1, D3DERR_DRIVERINTERNALERROR, "no memory");
  s.Window.ChangeResolution(144.0f, {600, 450});
  s.Window.ProcessPendingEvents();
  EXPECT_TRUE(s.Graphics.Resets().empty());
  EXPECT_EQ(s.App.PresentParameters.BackBufferWidth, 400u);
  EXPECT_GE(s.Graphics.IndexOf("CreateFont", "/scripted/fonts/Verdana, 20"), 0);
  // The next change still resets.
  s.Window.ChangeResolution(192.0f, {800, 600});
  s.Window.ProcessPendingEvents();
  ASSERT_EQ(s.Graphics.Resets().size(), 1u);
  EXPECT_EQ(s.App.PresentParameters.BackBufferWidth, 800u);
}

}  // namespace

}  // namespace hillmesh
