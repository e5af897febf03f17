// Device set-up: the first phase stops at its first failure, the second skips each failing
// step on its own, the capability fallback and the vertex-processing flag, and every fixed
// state, transform, font and light value.
#include "viewer/initialise.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx_math.h"
#include "viewer/scripted_app.h"

namespace hillmesh {

namespace {

// The degree-3 program, the one these cases run.
struct DegreeThreeApp : ScriptedApp {
  DegreeThreeApp() : ScriptedApp(3) {}
};
using App = DegreeThreeApp;

// The parameter names the graphics call that fails; each one is a step that the rest of the set-up
// depends on.
class FirstPhaseFailure : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstPhaseFailure, GivesFalseAndNoLaterCall) {
  App s;
  s.Graphics.FailCall(GetParam(), 1, E_FAIL);
  EXPECT_FALSE(Initialise(s.App));
  ASSERT_FALSE(s.Graphics.Calls().empty());
  // A failed call is recorded too, so finding it last proves that nothing was called on the
  // graphics side after it.
  EXPECT_EQ(s.Graphics.Calls().back().Op, GetParam());
  EXPECT_EQ(s.App.Device, nullptr);
  // The font steps come later than this phase, and Initialise shows no message itself: the caller
  // only gets false.
  EXPECT_TRUE(s.Window.Fonts.empty());
  EXPECT_TRUE(s.Window.MessageBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, FirstPhaseFailure,
                         ::testing::Values("CreateDirectX", "Direct3DCreate8", "CreateD3DX",
                                           "GetAdapterDisplayMode"));

TEST(Initialise, NoFactoryIsAFirstPhaseFailure) {
  App s;
  // An empty factory has to be noticed before it is invoked, which the empty call list confirms.
  s.App.CreateDirectX = nullptr;
  EXPECT_FALSE(Initialise(s.App));
  EXPECT_TRUE(s.Graphics.Calls().empty());
}

TEST(Initialise, FullSetUpFixesEveryStateTransformAndLight) {
  App s;
  // This capability bit selects hardware vertex processing, the behaviour flag 64 expected below.
  // Without the registered texture the last part of the set-up would report a missing file.
  s.Graphics.SetDevCaps(D3DDEVTYPE_HAL, D3DDEVCAPS_HWTRANSFORMANDLIGHT);
  s.Graphics.AddTexture("/scripted/program/texture.bmp", 256, 256);
  ASSERT_TRUE(Initialise(s.App));
  ASSERT_NE(s.App.Device, nullptr);

  const auto& request = s.Graphics.LastDeviceRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->Adapter, 0u);
  EXPECT_EQ(request->DeviceType, D3DDEVTYPE_HAL);
  EXPECT_EQ(request->FocusWindow, s.Window.Handle);
  EXPECT_EQ(request->BehaviourFlags, 64u);
  const D3DPRESENT_PARAMETERS& p = request->Parameters;
  EXPECT_EQ(p.Windowed, 1);
  EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_COPY_VSYNC);
  EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(p.hDeviceWindow, s.Window.Handle);
  EXPECT_EQ(p.AutoDepthStencilFormat, 80);
  EXPECT_EQ(p.EnableAutoDepthStencil, 1);
  EXPECT_EQ(p.BackBufferCount, 1u);
  // The back buffer takes the size of the window's client area; the aspect test at the end shows
  // the width following a changed window.
  EXPECT_EQ(p.BackBufferWidth, 400u);
  EXPECT_EQ(p.BackBufferHeight, 300u);
  EXPECT_EQ(p.MultiSampleType, 0);
  EXPECT_EQ(p.Flags, 0u);
  EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
  EXPECT_EQ(p.FullScreen_PresentationInterval, 0u);

  const DeviceRecord& st = s.Graphics.Record();
  EXPECT_EQ(st.VertexFormat, 274u);
  EXPECT_EQ(st.Lighting, 1);
  EXPECT_EQ(st.Ambient, 0xFFFFFFFFu);
  EXPECT_EQ(st.ZEnable, 1u);
  EXPECT_EQ(st.CullMode, D3DCULL_NONE);
  EXPECT_EQ(st.FillMode, D3DFILL_WIREFRAME);
  EXPECT_EQ(st.MagFilter, D3DTEXF_LINEAR);
  EXPECT_EQ(st.MinFilter, D3DTEXF_LINEAR);

  // The fixed order of the state calls.
  const std::vector<std::string> order = {"SetVertexShader",
                                          "SetRenderState",
                                          "SetRenderState",
                                          "SetRenderState",
                                          "SetTextureStageState",
                                          "SetTextureStageState",
                                          "SetRenderState",
                                          "SetRenderState",
                                          "SetTransform",
                                          "SetTransform",
                                          "SetTransform",
                                          "CreateFont",
                                          "CreateTextureFromFile",
                                          "SetLight",
                                          "LightEnable"};
  // The comparison runs from the first state call to the very end, so an extra call fails it as
  // much as a missing or misplaced one. The queries and the device creation before that point are
  // left out. Were SetVertexShader absent, the range would be empty and the check would fail.
  std::vector<std::string> ops = s.Graphics.Ops();
  const auto first = std::find(ops.begin(), ops.end(), "SetVertexShader");
  EXPECT_EQ(std::vector<std::string>(first, ops.end()), order);
  // Five entries in the list above share the name SetRenderState, so the names alone cannot show a
  // swap. These checks use the recorded arguments: lighting (137) comes before ambient (139),
  // whose value is 0xFFFFFFFF in decimal.
  EXPECT_LT(s.Graphics.IndexOf("SetRenderState", "137, 1"),
            s.Graphics.IndexOf("SetRenderState", "139, 4294967295"));
  EXPECT_LT(s.Graphics.IndexOf("SetRenderState", "7, 1"),
            s.Graphics.IndexOf("SetTextureStageState", "0, 16, 2"));
  // Culling (22) is set before the fill mode (8), the two calls that follow the texture filters.
  EXPECT_LT(s.Graphics.IndexOf("SetRenderState", "22, 1"),
            s.Graphics.IndexOf("SetRenderState", "8, 2"));

  D3DMATRIX world, view, projection;
  D3DXMatrixScaling(world, 10, 5, 10);
  D3DXMatrixLookAtLH(view, {-50, 90, -50}, {5, 0, 5}, {0, 1, 0});
  // The field of view is given by its bits because it is not the float nearest to pi/3: that is
  // 0x3F860A92, eight steps higher. A value computed from pi would give a different matrix and
  // fail the exact comparison.
  D3DXMatrixPerspectiveFovLH(projection, std::bit_cast<float>(0x3F860A8Au), 1.0f,
                             std::bit_cast<float>(0x3DCCCCCDu), 500.0f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(ProjectionFieldOfView), 0x3F860A8Au);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(ProjectionNear), 0x3DCCCCCDu);
  EXPECT_EQ(MatrixEntries(s.App.WorldMatrix), MatrixEntries(world));
  EXPECT_EQ(MatrixEntries(s.App.ViewMatrix), MatrixEntries(view));
  EXPECT_EQ(MatrixEntries(s.App.ProjectionMatrix), MatrixEntries(projection));
  // The matrices are checked twice: above as kept in the application state, here as received by
  // the device.
  EXPECT_EQ(MatrixEntries(st.World), MatrixEntries(world));
  EXPECT_EQ(MatrixEntries(st.View), MatrixEntries(view));
  EXPECT_EQ(MatrixEntries(st.Projection), MatrixEntries(projection));

  const D3DLIGHT8& light = st.Lights[0];
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(light.Direction.x, -15.0f);
  EXPECT_EQ(light.Direction.y, -10.0f);
  EXPECT_EQ(light.Direction.z, -15.0f);
  EXPECT_EQ(light.Attenuation0, 1.0f);
  EXPECT_EQ(light.Attenuation1, 1.0f);
  EXPECT_EQ(light.Attenuation2, 1.0f);
  // 0x3DCCCCCD is the float nearest to 0.1, so the comparison is exact.
  for (float c : {light.Ambient.r, light.Ambient.g, light.Ambient.b, light.Ambient.a}) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c), 0x3DCCCCCDu);
  }
  EXPECT_EQ(light.Diffuse.r, 2.0f);
  EXPECT_EQ(light.Diffuse.g, 2.0f);
  EXPECT_EQ(light.Diffuse.b, 5.0f);
  EXPECT_EQ(light.Diffuse.a, 1.0f);
  // Samples of the fields that the set-up gives no value of their own. They must be zero and not
  // whatever the memory held, because the whole structure goes to the device.
  for (float f : {light.Specular.r, light.Specular.a, light.Position.x, light.Range, light.Falloff,
                  light.Theta, light.Phi}) {
    EXPECT_EQ(f, 0.0f);
  }
  EXPECT_TRUE(st.LightEnabled[0]);

  // One font object serves both fields; the overlay font and the texture are loaded.
  ASSERT_EQ(s.Window.Fonts.size(), 1u);
  EXPECT_EQ(s.App.FontDescription, s.App.FontInterface);
  EXPECT_EQ(s.Window.Fonts[0]->Name, "Verdana");
  EXPECT_EQ(s.Window.Fonts[0]->Points, 10.0f);
  EXPECT_NE(s.App.OverlayFont, nullptr);
  EXPECT_NE(s.App.Terrain.Texture, nullptr);
  EXPECT_GE(s.Graphics.IndexOf("CreateTextureFromFile", "/scripted/program/texture.bmp"), 0);
  EXPECT_TRUE(s.Window.MessageBoxes.empty());
}

struct CapsCase {
  const char* Name;
  // With this set the hardware query fails and no device can be made.
  bool HalMissing;
  bool RefMissing;
  DWORD HalCaps;
  DWORD RefCaps;
  HRESULT FirstQueryFails;  // 0: as configured
  // Expected behaviour flag: 64 for hardware vertex processing, 32 for software.
  DWORD Flags;
  // Expected number of capability queries; 2 means that the reference device was asked after the
  // hardware one.
  int Queries;
  bool DeviceMade;
};

void PrintTo(const CapsCase& c, std::ostream* os) { *os << c.Name; }

class Capabilities : public ::testing::TestWithParam<CapsCase> {};

TEST_P(Capabilities, DecideTheVertexProcessingFlag) {
  const CapsCase& c = GetParam();
  App s;
  s.Graphics.SetHalMissing(c.HalMissing);
  s.Graphics.SetRefMissing(c.RefMissing);
  s.Graphics.SetDevCaps(D3DDEVTYPE_HAL, c.HalCaps);
  s.Graphics.SetDevCaps(D3DDEVTYPE_REF, c.RefCaps);
  if (c.FirstQueryFails != 0) s.Graphics.FailCall("GetDeviceCaps", 1, c.FirstQueryFails);
  // The result is true in every case, including those that end without a device.
  EXPECT_TRUE(Initialise(s.App));
  EXPECT_EQ(s.Graphics.Count("GetDeviceCaps"), c.Queries);
  if (c.Queries == 2) {
    // The second query must be for adapter 0 and device type 2, the reference device.
    EXPECT_GE(s.Graphics.IndexOf("GetDeviceCaps", "0, 2"), 0);
  }
  // The device is requested as type 1, hardware, even when the capabilities came from the
  // reference device. That is why RefWithTnl expects the flag 64 and still ends without a device.
  EXPECT_GE(s.Graphics.IndexOf("CreateDevice", "0, 1, " + std::to_string(c.Flags)), 0);
  EXPECT_EQ(s.App.Device != nullptr, c.DeviceMade);
}

// Bit 0x10000 decides the flag; 0x0FFFF sets every bit below it and still gives 32. HalWithoutTnl
// gives the reference device the bit to show that it is not consulted once the hardware query has
// succeeded. Only an unavailable or invalid device leads to the second query: after E_FAIL there
// is one query and the flag falls to 32, although both devices have the bit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Capabilities,
    ::testing::Values(CapsCase{"HalWithTnl", false, false, 0x10000, 0, 0, 64, 1, true},
                      CapsCase{"HalWithoutTnl", false, false, 0x0FFFF, 0x10000, 0, 32, 1, true},
                      CapsCase{"RefWithTnl", true, false, 0, 0x10000, 0, 64, 2, false},
                      CapsCase{"RefWithoutTnl", true, false, 0, 0, 0, 32, 2, false},
                      CapsCase{"Neither", true, true, 0x10000, 0x10000, 0, 32, 2, false},
                      CapsCase{"OtherFailureNoFallback", false, false, 0x10000, 0x10000, E_FAIL, 32,
                               1, true},
                      CapsCase{"InvalidDeviceFallsBack", false, false, 0, 0x10000,
                               D3DERR_INVALIDDEVICE, 64, 2, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Initialise, WithoutADeviceEveryDeviceStepIsSkippedAndTheResultIsTrue) {
  App s;
  s.Graphics.SetHalMissing(true);
  // Any path now yields a texture, so the missing texture below is due to the missing device and
  // not to a missing file.
  s.Graphics.AddAnyTexture(16, 16);
  EXPECT_TRUE(Initialise(s.App));
  EXPECT_EQ(s.App.Device, nullptr);
  for (const char* op :
       {"SetVertexShader", "SetRenderState", "SetTextureStageState", "SetTransform", "CreateFont",
        "CreateTextureFromFile", "SetLight", "LightEnable"}) {
    EXPECT_EQ(s.Graphics.Count(op), 0) << op;
  }
  D3DMATRIX world;
  D3DXMatrixScaling(world, 10, 5, 10);
  EXPECT_EQ(MatrixEntries(s.App.WorldMatrix), MatrixEntries(world));
  // A look-at matrix has 1 in this corner and a cleared one has 0, so the view matrix was computed
  // although no device could receive it.
  EXPECT_NE(s.App.ViewMatrix.m[3][3], 0.0f);
  EXPECT_EQ(s.App.OverlayFont, nullptr);
  EXPECT_EQ(s.App.Terrain.Texture, nullptr);
  EXPECT_EQ(s.Window.Fonts.size(), 1u);  // the font object itself needs no device
}

struct SkippedStep {
  const char* Op;
  // Which use of that call fails, counted from 1; SetRenderState and SetTransform are made several
  // times.
  int Nth;
};

void PrintTo(const SkippedStep& c, std::ostream* os) { *os << c.Op << " #" << c.Nth; }

class SecondPhaseFailure : public ::testing::TestWithParam<SkippedStep> {};

TEST_P(SecondPhaseFailure, SkipsOnlyThatStep) {
  // An undisturbed run supplies the expected call list, so this test needs no copy of the order
  // and follows it when it changes.
  App reference;
  reference.Graphics.AddAnyTexture(8, 8);
  ASSERT_TRUE(Initialise(reference.App));

  App s;
  s.Graphics.AddAnyTexture(8, 8);
  s.Graphics.FailCall(GetParam().Op, GetParam().Nth, D3DERR_INVALIDCALL);
  EXPECT_TRUE(Initialise(s.App));
  // Every later step still ran: the same calls, in the same order.
  EXPECT_EQ(s.Graphics.Ops(), reference.Graphics.Ops());
  int failed = 0;
  // Failure codes are negative. Exactly one shows both that the planned failure was reached and
  // that it caused no other call to fail.
  for (const RecordedCall& call : s.Graphics.Calls()) failed += call.Code < 0 ? 1 : 0;
  EXPECT_EQ(failed, 1);
}

// GetDeviceCaps fits in this list because D3DERR_INVALIDCALL does not lead to the reference query;
// a code that did would add a call, and the two lists would differ.
INSTANTIATE_TEST_SUITE_P(
    Steps, SecondPhaseFailure,
    ::testing::Values(SkippedStep{"GetDeviceCaps", 1}, SkippedStep{"SetVertexShader", 1},
                      SkippedStep{"SetRenderState", 1}, SkippedStep{"SetRenderState", 3},
                      SkippedStep{"SetTextureStageState", 1}, SkippedStep{"SetTransform", 1},
                      SkippedStep{"SetTransform", 3}, SkippedStep{"CreateFont", 1},
                      SkippedStep{"CreateTextureFromFile", 1}, SkippedStep{"SetLight", 1}));

TEST(Initialise, AFailedFontStepIsSkippedAndTheNextMakesTheFontObject) {
  App s;
  // Only the first attempt to make the font object fails. The name step has nothing to write to
  // and is skipped; the size step finds no object, asks again and succeeds, so the object has its
  // size but not the name.
  s.Window.FailCall("CreateSystemFont", 1, E_FAIL);
  EXPECT_TRUE(Initialise(s.App));
  ASSERT_EQ(s.Window.Fonts.size(), 1u);
  EXPECT_EQ(s.Window.Fonts[0]->Name, "");  // the name step had no object
  EXPECT_EQ(s.Window.Fonts[0]->Points, 10.0f);
  // Both fields must refer to the object made by the later step, as they do when the first attempt
  // succeeds.
  EXPECT_EQ(s.App.FontInterface, s.App.FontDescription);
  EXPECT_NE(s.App.OverlayFont, nullptr);
}

TEST(Initialise, FontAndTextureFailuresLeaveTheirFieldsEmpty) {
  App s;
  // The device's font creation fails here, not the window's font object, and no texture is
  // registered either, so two neighbouring steps fail in one run.
  s.Graphics.SetFontFails(E_FAIL);
  EXPECT_TRUE(Initialise(s.App));  // no texture file either
  EXPECT_EQ(s.App.OverlayFont, nullptr);
  EXPECT_EQ(s.App.Terrain.Texture, nullptr);
  EXPECT_NE(s.App.Device, nullptr);
  // The light comes after both failed steps and is still switched on.
  EXPECT_EQ(s.Graphics.Count("LightEnable"), 1);
}

struct TextureReport {
  const char* Name;
  // Whether the texture file is registered with the graphics double before the set-up runs.
  bool FilePresent;
  bool WithDevice;
  HRESULT Code;             // a planned failure of the texture step, 0 for none
  const char* Description;  // of that failure
  const char* Line;         // what standard error gets; nullptr for nothing
};

void PrintTo(const TextureReport& c, std::ostream* os) { *os << c.Name; }

class TextureProblem : public ::testing::TestWithParam<TextureReport> {};

// The reason reaches standard error once, named for the file whether or not the failing layer
// named it; a texture that was had, or one that could not be had for want of a device, says
// nothing.
TEST_P(TextureProblem, IsReportedOnceWithTheFileAndTheReason) {
  const TextureReport& c = GetParam();
  App s;
  if (c.FilePresent) s.Graphics.AddTexture("/scripted/program/texture.bmp", 8, 8);
  // Without the hardware device the texture step cannot run, which has to stay silent.
  if (!c.WithDevice) s.Graphics.SetHalMissing(true);
  if (c.Code != 0) s.Graphics.FailCall("CreateTextureFromFile", 1, c.Code, c.Description);
  EXPECT_TRUE(Initialise(s.App));
  if (c.Line == nullptr) {
    EXPECT_TRUE(s.Window.StandardErrorLines.empty());
  } else {
    // Comparing the whole list also rules out a second report of the same problem.
    EXPECT_EQ(s.Window.StandardErrorLines, std::vector<std::string>{c.Line});
  }
  EXPECT_TRUE(s.Window.MessageBoxes.empty());
  // A texture is expected only when nothing was reported and a device exists; NoDevice is the row
  // with neither a line nor a texture.
  EXPECT_EQ(s.App.Terrain.Texture != nullptr, c.Line == nullptr && c.WithDevice);
}

// RefusedByTheReader has a description that already begins with the path, which must not be put in
// front again; "not enough memory" lacks it, so the path is added. Missing plans no failure: the
// double itself answers that the file was not found.
INSTANTIATE_TEST_SUITE_P(
    Files, TextureProblem,
    ::testing::Values(
        TextureReport{"Good", true, true, 0, "", nullptr},
        TextureReport{"Missing", false, true, 0, "",
                      "/scripted/program/texture.bmp: file not found; running without a texture"},
        TextureReport{"RefusedByTheReader", true, true, D3DXERR_INVALIDDATA,
                      "/scripted/program/texture.bmp: not a BMP file (no 'BM' signature)",
                      "/scripted/program/texture.bmp: not a BMP file (no 'BM' signature); "
                      "running without a texture"},
        TextureReport{"FailureThatDoesNotNameTheFile", true, true, E_OUTOFMEMORY,
                      "not enough memory",
                      "/scripted/program/texture.bmp: not enough memory; running without a "
                      "texture"},
        TextureReport{"NoDevice", false, false, 0, "", nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Initialise, AspectIsOneWhateverTheClientSize) {
  App s;
  // A client area of 800 by 200 would give an aspect of 4 if the projection followed the window.
  // The expected matrix keeps 1.0, while the back buffer does take the new width.
  s.Window.Inner = {800, 200};
  ASSERT_TRUE(Initialise(s.App));
  D3DMATRIX projection;
  D3DXMatrixPerspectiveFovLH(projection, ProjectionFieldOfView, 1.0f, 0.1f, 500.0f);
  EXPECT_EQ(MatrixEntries(s.App.ProjectionMatrix), MatrixEntries(projection));
  EXPECT_EQ(s.Graphics.LastDeviceRequest()->Parameters.BackBufferWidth, 800u);
}

}  // namespace

}  // namespace hillmesh
