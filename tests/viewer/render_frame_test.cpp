// One frame: the steps in order, the overlay lines, drawing without a buffer or a texture, and
// the error report: its text, that a failed step ends the frame, and when no box is shown.
#include "viewer/render_frame.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "viewer/initialise.h"
#include "viewer/scripted_app.h"
#include "viewer/geometry_update.h"

namespace hillmesh {

namespace {

// The degree-3 program, the one these cases run.
struct DegreeThreeApp : ScriptedApp {
  DegreeThreeApp() : ScriptedApp(3) {}
};
using App = DegreeThreeApp;

// Initialised, with geometry at `lod`, the calls so far forgotten.
void Prepare(App& s, std::int32_t lod, bool withGeometry = true, bool forgetCalls = true) {
  // The texture is registered before Initialise runs, so that set-up can find it; the
  // TextureSwitch case relies on Terrain.Texture being filled when Prepare returns.
  s.Graphics.AddTexture("/scripted/program/texture.bmp", 64, 64);
  // ASSERT_TRUE leaves the enclosing function without a value, which is why this helper returns
  // void. Initialise is expected to answer true even when the font or the device cannot be made:
  // the cases that plan those failures come through here too.
  ASSERT_TRUE(Initialise(s.App));
  s.App.Running = true;
  s.App.Terrain.LOD = lod;
  if (withGeometry) {
    ASSERT_TRUE(UpdateGeometry(s.App, s.App.Terrain));
  }
  // This empties the record of calls but does not restart the numbering that FailCall counts by.
  if (forgetCalls) s.Graphics.ClearCalls();
}

TEST(Render, StepsInOrderWithTheOverlay) {
  App s;
  Prepare(s, 0);
  // Render prints these two fields as they stand, so the values set here must turn up unchanged in
  // the first and fourth overlay lines.
  s.App.FramesPerSecond = 60;
  s.App.UpdateTimeMs = 250;
  EXPECT_TRUE(Render(s.App).Succeeded());

  EXPECT_EQ(s.Graphics.Ops(),
            (std::vector<std::string>{"Clear", "BeginScene", "SetVertexShader", "SetTexture",
                                      "SetMaterial", "SetStreamSource", "DrawPrimitive", "DrawText",
                                      "DrawText", "DrawText", "DrawText", "EndScene", "Present"}));
  EXPECT_EQ(s.Graphics.Calls()[0].Args, "0, none, 3, 0x00000000, 1, 0");
  EXPECT_GE(s.Graphics.IndexOf("SetVertexShader", "274"), 0);
  EXPECT_GE(s.Graphics.IndexOf("SetTexture", "0, none"), 0);  // texturing starts off
  // The last argument is the triangle count, the same 2 that the "Triangles" line shows at level
  // 0.
  EXPECT_GE(s.Graphics.IndexOf("DrawPrimitive", "4, 0, 2"), 0);
  // The whole back buffer into the device window: the only Present the device accepts.
  EXPECT_EQ(s.Graphics.PresentedFrames(), 1);
  // An assertion rather than an expectation, because the next lines index the first draw.
  ASSERT_EQ(s.Graphics.Draws().size(), 1u);
  EXPECT_EQ(s.Graphics.Draws()[0].Buffer, s.App.Terrain.VertexBuffer.get());
  EXPECT_EQ(s.Graphics.Draws()[0].State.Stride, 32u);

  struct Line {
    const char* Text;
    RECT Rect;
  };
  // Rectangles at 96 dpi: the lines start 20 pixels apart and are 15 high, the first two 75 wide
  // and the last two 150.
  const Line expected[] = {{"60fps", {0, 0, 75, 15}},
                           {"LOD: 0", {0, 20, 75, 35}},
                           {"Triangles: 2", {0, 40, 150, 55}},
                           {"Update Time: 250ms", {0, 60, 150, 75}}};
  ASSERT_EQ(s.Graphics.Texts().size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const DrawnText& t = s.Graphics.Texts()[static_cast<std::size_t>(k)];
    EXPECT_EQ(t.Text, expected[k].Text);
    EXPECT_EQ(t.Color, 0xFFFFCC00u);
    EXPECT_EQ(t.Format, 0u);
    EXPECT_EQ(t.Font, s.App.OverlayFont.get());
    EXPECT_EQ(t.Rect.left, expected[k].Rect.left);
    EXPECT_EQ(t.Rect.top, expected[k].Rect.top);
    EXPECT_EQ(t.Rect.right, expected[k].Rect.right);
    EXPECT_EQ(t.Rect.bottom, expected[k].Rect.bottom);
  }
  EXPECT_EQ(s.App.TextRect.left, 0);
  EXPECT_TRUE(s.App.Running);
  EXPECT_TRUE(s.Window.MessageBoxes.empty());
}

struct OverlayAtDpi {
  float Dpi;
  RECT Rects[4];  // left, top, right, bottom of each line
};

void PrintTo(const OverlayAtDpi& c, std::ostream* os) { *os << c.Dpi << " dpi"; }

class OverlayResolution : public ::testing::TestWithParam<OverlayAtDpi> {};

// Each side of the 96-dpi rectangles times dpi / 96, rounded, worked by hand; left stays 0.
TEST_P(OverlayResolution, RectanglesGrowWithTheDisplay) {
  App s;
  // Set before Prepare, so that set-up and drawing both run at this resolution.
  s.Window.Dpi = GetParam().Dpi;
  Prepare(s, 0);
  EXPECT_TRUE(Render(s.App).Succeeded());
  ASSERT_EQ(s.Graphics.Texts().size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    const RECT& want = GetParam().Rects[k];
    const RECT& got = s.Graphics.Texts()[k].Rect;
    // Compared as vectors, the four sides are checked together and a mismatch prints all of them.
    EXPECT_EQ((std::vector<std::int32_t>{got.left, got.top, got.right, got.bottom}),
              (std::vector<std::int32_t>{want.left, want.top, want.right, want.bottom}))
        << "line " << k + 1;
  }
  EXPECT_EQ(s.App.TextRect.left, 0);
}

// At 144 dpi the factor is 1.5, so a right side of 75 becomes 112.5 and then 113. These halves
// also tell the rounding rule apart: rounding to the even neighbour would give 22, 52, 82 and 112
// instead of 23, 53, 83 and 113.
INSTANTIATE_TEST_SUITE_P(
    Dpi, OverlayResolution,
    ::testing::Values(
        OverlayAtDpi{96.0f, {{0, 0, 75, 15}, {0, 20, 75, 35}, {0, 40, 150, 55}, {0, 60, 150, 75}}},
        // 22.5, 52.5, 82.5 and 112.5 round up.
        OverlayAtDpi{144.0f,
                     {{0, 0, 113, 23}, {0, 30, 113, 53}, {0, 60, 225, 83}, {0, 90, 225, 113}}},
        OverlayAtDpi{192.0f,
                     {{0, 0, 150, 30}, {0, 40, 150, 70}, {0, 80, 300, 110}, {0, 120, 300, 150}}},
        // 18.75, 93.75, 43.75, 68.75, 187.5 and 93.75 again.
        OverlayAtDpi{120.0f,
                     {{0, 0, 94, 19}, {0, 25, 94, 44}, {0, 50, 188, 69}, {0, 75, 188, 94}}}));

TEST(Render, NegativeNumbersArePlainDecimal) {
  App s;
  Prepare(s, 0);
  s.App.UpdateTimeMs = -42;
  EXPECT_TRUE(Render(s.App).Succeeded());
  EXPECT_EQ(s.Graphics.Texts()[3].Text, "Update Time: -42ms");
}

TEST(Render, WithoutABufferOnlyTheOverlayIsDrawn) {
  App s;
  // Without UpdateGeometry there is no vertex buffer. Render must take that as nothing to draw,
  // not as an error, and still present the frame.
  Prepare(s, 0, /*withGeometry=*/false);
  EXPECT_TRUE(Render(s.App).Succeeded());
  EXPECT_EQ(s.Graphics.Count("DrawPrimitive"), 0);
  EXPECT_EQ(s.Graphics.Count("SetStreamSource"), 0);
  EXPECT_EQ(s.Graphics.Texts().size(), 4u);
  EXPECT_EQ(s.Graphics.PresentedFrames(), 1);
  EXPECT_TRUE(s.App.Running);
}

TEST(Render, TextureSwitch) {
  App s;
  Prepare(s, 1);
  s.App.TextureEnabled = true;
  EXPECT_TRUE(Render(s.App).Succeeded());
  EXPECT_EQ(s.Graphics.Draws().back().Texture, s.App.Terrain.Texture.get());
  EXPECT_TRUE(s.Graphics.Draws().back().State.HasTexture);
  // Needed beside the pointer comparison above, which would also hold if both sides were null.
  EXPECT_NE(s.App.Terrain.Texture, nullptr);

  // Texturing on with no texture loaded: drawn untextured, nothing reported.
  s.App.Terrain.Texture.reset();
  // The same app draws again on purpose: the first frame left a texture on the stage, so a Render
  // that merely skipped SetTexture would still draw with it.
  EXPECT_TRUE(Render(s.App).Succeeded());
  EXPECT_EQ(s.Graphics.Draws().back().Texture, nullptr);
  EXPECT_FALSE(s.Graphics.Draws().back().State.HasTexture);  // the stage was set to none
  EXPECT_TRUE(s.Window.MessageBoxes.empty());
  EXPECT_TRUE(s.App.Running);
}

struct FailingStep {
  const char* Op;
  int Nth;  // among the calls of this frame
  // Text lines completed before the failure. The failing call is not counted, so a failure at the
  // third DrawText leaves 2.
  int TextsDrawn;
};

void PrintTo(const FailingStep& c, std::ostream* os) { *os << c.Op << " #" << c.Nth; }

class RenderFailure : public ::testing::TestWithParam<FailingStep> {};

TEST_P(RenderFailure, EndsTheFrameAndShowsOneReport) {
  App s;
  Prepare(s, 0, true, /*forgetCalls=*/false);
  // Failures are planned by the call's number over the whole run.
  const int before = s.Graphics.Count(GetParam().Op);
  // The count has to be read before the record is emptied. If set-up had made two such calls,
  // before would be 2 and Nth 1 would plan call 3, the first one in this frame.
  s.Graphics.ClearCalls();
  s.Graphics.FailCall(GetParam().Op, before + GetParam().Nth, D3DERR_INVALIDDEVICE);

  // A failed step does not make Render fail as long as its report is shown; the failure appears in
  // Running and in the message box.
  EXPECT_TRUE(Render(s.App).Succeeded());

  EXPECT_FALSE(s.App.Running);
  // Nothing after the failed step but the report's error string.
  const std::vector<RecordedCall>& calls = s.Graphics.Calls();
  // With fewer than two calls, the unsigned size() - 2 below would wrap round.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2].Op, GetParam().Op);
  // A failing HRESULT has its top bit set, so it is negative as a signed number.
  EXPECT_LT(calls[calls.size() - 2].Code, 0);
  EXPECT_EQ(calls.back().Op, "GetErrorString");
  EXPECT_EQ(static_cast<int>(s.Graphics.Texts().size()), GetParam().TextsDrawn);
  ASSERT_EQ(s.Window.MessageBoxes.size(), 1u);
  EXPECT_EQ(s.Window.MessageBoxes[0].Title, "Error Report");
  EXPECT_EQ(s.Window.MessageBoxes[0].Style, 16);
  // The code is printed as a signed 32-bit decimal: 0x8876086B reads as -2005530517.
  EXPECT_EQ(s.Window.MessageBoxes[0].Text,
            "An error has occured: D3DERR_INVALIDDEVICE (-2005530517: The requested device "
            "type is not valid)");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RenderFailure,
    ::testing::Values(FailingStep{"Clear", 1, 0}, FailingStep{"BeginScene", 1, 0},
                      FailingStep{"SetVertexShader", 1, 0}, FailingStep{"SetTexture", 1, 0},
                      FailingStep{"SetMaterial", 1, 0}, FailingStep{"SetStreamSource", 1, 0},
                      FailingStep{"DrawPrimitive", 1, 0}, FailingStep{"DrawText", 1, 0},
                      FailingStep{"DrawText", 3, 2}, FailingStep{"EndScene", 1, 4},
                      FailingStep{"Present", 1, 4}));

TEST(Render, EmptyFontFailsAtTheFirstTextLineAfterTheDraw) {
  App s;
  // Planned before Prepare, because the font is created during set-up.
  s.Graphics.SetFontFails(E_FAIL);
  Prepare(s, 0);
  ASSERT_EQ(s.App.OverlayFont, nullptr);
  EXPECT_TRUE(Render(s.App).Succeeded());
  EXPECT_EQ(s.Graphics.Count("DrawPrimitive"), 1);
  // The failed text line skips the rest of the frame, including the end of the scene already
  // begun.
  EXPECT_EQ(s.Graphics.Count("EndScene"), 0);
  EXPECT_EQ(s.Graphics.Count("Present"), 0);
  EXPECT_FALSE(s.App.Running);
  ASSERT_EQ(s.Window.MessageBoxes.size(), 1u);
  // A search from position 0 that must return 0 tests the start of the text and leaves the
  // description open. The code reported is E_POINTER, from drawing with the null font, not the
  // E_FAIL that its creation returned.
  EXPECT_EQ(
      s.Window.MessageBoxes[0].Text.rfind("An error has occured: E_POINTER (-2147467261: ", 0), 0u)
      << s.Window.MessageBoxes[0].Text;
}

TEST(Render, APlatformFailureKeepsItsOwnDescription) {
  App s;
  Prepare(s, 0);
  // Number 1 is this frame's Present, since set-up presents nothing. The description given here
  // must replace the general text for the code.
  s.Graphics.FailCall("Present", 1, D3DERR_DEVICELOST, "the display mode changed");
  EXPECT_TRUE(Render(s.App).Succeeded());
  ASSERT_EQ(s.Window.MessageBoxes.size(), 1u);
  EXPECT_EQ(s.Window.MessageBoxes[0].Text,
            "An error has occured: D3DERR_DEVICELOST (-2005530520: the display mode changed)");
}

TEST(Render, NoDeviceIsAFailedFrame) {
  App s;
  // Set-up still answers true without a device, so the failure first shows in Render.
  s.Graphics.SetHalMissing(true);
  Prepare(s, 0, /*withGeometry=*/false);
  EXPECT_TRUE(Render(s.App).Succeeded());
  EXPECT_FALSE(s.App.Running);
  EXPECT_EQ(s.Window.MessageBoxes.size(), 1u);
}

TEST(Render, AReportThatCannotBeBuiltShowsNoBoxAndPassesTheFailureOn) {
  App s;
  Prepare(s, 0);
  s.Graphics.FailCall("Present", 1, D3DERR_DEVICELOST);
  // With no error string there is no text for a box, so the returned result is the one way left to
  // tell the caller.
  s.Graphics.SetErrorStringFails(E_FAIL);
  EXPECT_TRUE(Render(s.App).Failed());
  EXPECT_FALSE(s.App.Running);
  EXPECT_TRUE(s.Window.MessageBoxes.empty());

  // An empty D3DX object: the text line fails, and so does the error string.
  App t;
  Prepare(t, 0);
  // Emptied after Prepare, so that set-up itself succeeds and the frame is what fails.
  t.App.D3DXObject.reset();
  EXPECT_TRUE(Render(t.App).Failed());
  EXPECT_FALSE(t.App.Running);
  EXPECT_TRUE(t.Window.MessageBoxes.empty());
}

TEST(Render, ABoxThatCannotBeShownPassesItsFailureOn) {
  App s;
  Prepare(s, 0);
  s.Graphics.FailCall("Clear", 1, E_FAIL);
  // Two failures in a row: Clear ends the frame, then the box reporting it cannot open. Running
  // becomes false either way, so the result is what tells this from a reported failure.
  s.Window.FailCall("ShowMessageBox", 1, E_FAIL, "no box");
  EXPECT_TRUE(Render(s.App).Failed());
  EXPECT_FALSE(s.App.Running);
}

}  // namespace

}  // namespace hillmesh
