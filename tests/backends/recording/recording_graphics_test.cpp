// Tests of the recording graphics double itself: that it records in order across objects, keeps
// what was set, fails exactly the planned calls, refuses what a real device refuses, and counts
// its live objects. Other folders' tests rely on these facts.
#include "backends/recording/recording_graphics.h"

#include <gtest/gtest.h>

#include <cstring>

namespace hillmesh {

namespace {

// Drives the recording double through the same interfaces a program would use, then compares its
// call log, kept state, draw and text records and live counts with exact expectations. Most tests
// get their handles from MakeAll, whose four creation calls take log places 0 to 3, so a test's
// own first call lands at 4. Failure plans and configuration act on calls made after them, so a
// test that needs a creation step to fail sets them first and builds the objects by hand.
// Parameterised tests cover the failure plans and the lock ranges.
struct Objects {
  std::shared_ptr<IDirectX8> DirectX;
  std::shared_ptr<IDirect3D8> Direct3D;
  std::shared_ptr<ID3DX8> D3DX;
  std::shared_ptr<IDirect3DDevice8> Device;
};

// Some window to present into; the double compares it by identity only.
char windowTarget = 0;
HWND const Window = &windowTarget;

// What a windowed device with a depth buffer is asked for.
D3DPRESENT_PARAMETERS WindowedParameters() {
  // Fields not set below stay zero, the back-buffer size among them; a test that cares about one
  // fills it in on its own copy.
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
  parameters.hDeviceWindow = Window;
  parameters.EnableAutoDepthStencil = 1;
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  return parameters;
}

// Each step calls through an object made earlier, so the order is fixed. Adding or moving a call
// here shifts the log positions that tests check by number. EXPECT is used because a function that
// returns a value cannot use ASSERT.
Objects MakeAll(RecordingGraphics& graphics) {
  Objects objects;
  EXPECT_TRUE(graphics.Factory()(objects.DirectX).Succeeded());
  EXPECT_TRUE(objects.DirectX->Direct3DCreate8(objects.Direct3D).Succeeded());
  EXPECT_TRUE(objects.DirectX->CreateD3DX(objects.D3DX).Succeeded());
  D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  EXPECT_TRUE(objects.Direct3D
                  ->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window,
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, objects.Device)
                  .Succeeded());
  return objects;
}

TEST(RecordingGraphics, RecordsEveryObjectsCallsInOneOrderedListAndKeepsTheState) {
  RecordingGraphics graphics;
  Objects o = MakeAll(graphics);
  D3DMATRIX world{};
  world.m[3][0] = 7.0F;
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Direction = Vec3{0.0F, -1.0F, 0.0F};
  D3DMATERIAL8 material{};
  material.Diffuse.r = 0.5F;

  ASSERT_TRUE(o.Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME).Succeeded());
  ASSERT_TRUE(o.Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR).Succeeded());
  ASSERT_TRUE(o.Device->SetTransform(D3DTS_WORLD, world).Succeeded());
  ASSERT_TRUE(o.Device->SetLight(0, light).Succeeded());
  ASSERT_TRUE(o.Device->LightEnable(0, 1).Succeeded());
  ASSERT_TRUE(o.Device->SetMaterial(material).Succeeded());
  ASSERT_TRUE(o.Device->SetVertexShader(274).Succeeded());
  // Setting the fill mode a second time gives the log two entries of the same name and lets the
  // state check below tell the last value from the first.
  ASSERT_TRUE(o.Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID).Succeeded());

  const std::vector<std::string> expected = {
      "CreateDirectX",  "Direct3DCreate8",      "CreateD3DX",      "CreateDevice",
      "SetRenderState", "SetTextureStageState", "SetTransform",    "SetLight",
      "LightEnable",    "SetMaterial",          "SetVertexShader", "SetRenderState"};
  EXPECT_EQ(graphics.Ops(), expected);
  // Arguments are logged as numbers: fill mode is state 8, wireframe 2 and solid 3. The wireframe
  // call follows the four creation calls, so it is at 4; the solid one is the last of twelve
  // entries, at 11.
  EXPECT_EQ(graphics.IndexOf("SetRenderState", "8, 2"), 4);
  EXPECT_EQ(graphics.IndexOf("SetRenderState", "8, 3"), 11);
  // Without argument text either SetRenderState would match; searching from 5 passes the one at 4
  // and finds 11.
  EXPECT_EQ(graphics.IndexOf("SetRenderState", {}, 5), 11);
  // A call that was not made gives -1, which is why later checks for mere presence use >= 0.
  EXPECT_EQ(graphics.IndexOf("Present"), -1);
  EXPECT_EQ(graphics.Count("SetRenderState"), 2);
  EXPECT_EQ(graphics.Calls()[5].Args, "0, 17, 2");
  ASSERT_EQ(graphics.Calls()[6].Floats.size(), 16U);
  // The matrix is logged row by row, so m[3][0] is float 3 * 4 + 0 = 12.
  EXPECT_EQ(graphics.Calls()[6].Floats[12], 7.0F);

  // The device rules' record, read through the double.
  const DeviceRecord& state = graphics.Record();
  EXPECT_EQ(state.FillMode, D3DFILL_SOLID);  // the last value set holds
  EXPECT_EQ(state.MinFilter, D3DTEXF_LINEAR);
  EXPECT_EQ(state.World.m[3][0], 7.0F);
  EXPECT_EQ(state.Lights[0].Direction.y, -1.0F);
  EXPECT_TRUE(state.LightEnabled[0]);
  EXPECT_EQ(state.Material.Diffuse.r, 0.5F);
  EXPECT_EQ(state.VertexFormat, 274U);
  ASSERT_TRUE(graphics.LastDeviceRequest().has_value());
  EXPECT_EQ(graphics.LastDeviceRequest()->BehaviourFlags, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
}

// One failure plan and the outcome it should give. Nth counts from 1; FromThenOn chooses between
// failing that call alone and failing it and those after it.
struct PlanCase {
  const char* Name;
  bool FromThenOn;
  int Nth;
  std::vector<bool> Fails;  // for calls 1, 2, 3, 4
};

class FailurePlans : public ::testing::TestWithParam<PlanCase> {};

// MakeAll sets no render state, so the loop's first call is call 1 of the plan. For OnlyTheSecond
// the loop stores 10, is refused 11 with the record still at 10, then stores 12 and 13.
TEST_P(FailurePlans, FailExactlyThePlannedCallsAndChangeNothing) {
  const PlanCase& c = GetParam();
  RecordingGraphics graphics;
  Objects o = MakeAll(graphics);
  if (c.FromThenOn) {
    graphics.FailFrom("SetRenderState", c.Nth, D3DERR_DEVICELOST, "gone");
  } else {
    graphics.FailCall("SetRenderState", c.Nth, D3DERR_DEVICELOST, "gone");
  }
  for (std::size_t i = 0; i < c.Fails.size(); ++i) {
    // A different value for each call makes a refused call that still changed the state visible.
    const DWORD value = static_cast<DWORD>(10 + i);
    // Must be read before the call, as it is what a refused call has to leave in place.
    const D3DCOLOR before = graphics.Record().Ambient;
    const Result result = o.Device->SetRenderState(D3DRS_AMBIENT, value);
    EXPECT_EQ(result.Failed(), c.Fails[i]) << "call " << i + 1;
    if (c.Fails[i]) {
      EXPECT_EQ(result.Code, D3DERR_DEVICELOST);
      EXPECT_EQ(result.Description, "gone");
      // The log entry carries the failure code too, so a test can see from the log alone which
      // call was refused.
      EXPECT_EQ(graphics.Calls().back().Code, D3DERR_DEVICELOST);
      EXPECT_EQ(graphics.Record().Ambient, before);
    } else {
      EXPECT_EQ(graphics.Record().Ambient, value);
    }
  }
  EXPECT_EQ(graphics.Count("SetRenderState"), 4);  // failed calls are recorded too
}

// Fails holds one entry per call, and its four entries match the count of 4 checked at the end of
// the test. Name becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Plans, FailurePlans,
    ::testing::Values(PlanCase{"OnlyTheSecond", false, 2, {false, true, false, false}},
                      PlanCase{"FromTheThirdOn", true, 3, {false, false, true, true}},
                      PlanCase{"EveryCall", true, 1, {true, true, true, true}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A plan is reported as unfired until a call reaches it, whatever the call's arguments.
TEST(RecordingGraphics, ReportsThePlansThatNoCallReached) {
  // Two plans may wait on the same operation. They are listed in the order they were made, as the
  // operation and call number, with "on" added for a FailFrom plan.
  RecordingGraphics graphics;
  Objects o = MakeAll(graphics);
  graphics.FailCall("SetRenderState", 2, D3DERR_INVALIDCALL);
  graphics.FailFrom("Present", 1, D3DERR_DEVICELOST);
  graphics.FailCall("SetRenderState", 9, D3DERR_INVALIDCALL);
  EXPECT_EQ(graphics.UnfiredPlans(),
            (std::vector<std::string>{"SetRenderState #2", "Present #1 on", "SetRenderState #9"}));
  (void)o.Device->SetRenderState(D3DRS_AMBIENT, 1);
  (void)o.Device->SetRenderState(D3DRS_LIGHTING, 0);
  // The two calls set different states but count together, so the second reaches plan #2, while #9
  // would need seven more.
  EXPECT_EQ(graphics.UnfiredPlans(),
            (std::vector<std::string>{"Present #1 on", "SetRenderState #9"}));
  (void)o.Device->Present(nullptr, nullptr, nullptr, nullptr);
  // Reaching its first call is enough to take a FailFrom plan off the list, though it goes on
  // failing later ones.
  EXPECT_EQ(graphics.UnfiredPlans(), (std::vector<std::string>{"SetRenderState #9"}));
}

// Both plans are in place before the first object exists, so MakeAll cannot be used: its
// expectation that CreateDevice succeeds would fail.
TEST(RecordingGraphics, PlannedFailureMakesNoObjectAndTakesTheDefaultDescription) {
  RecordingGraphics graphics;
  graphics.FailCall("CreateDevice", 1, D3DERR_NOTAVAILABLE);
  graphics.FailCall("CreateDirectX", 2, E_OUTOFMEMORY);
  Objects o;
  ASSERT_TRUE(graphics.Factory()(o.DirectX).Succeeded());
  std::shared_ptr<IDirectX8> second;
  // Calls are counted by the double and not by each factory, so this second use of Factory() is
  // CreateDirectX call 2.
  EXPECT_EQ(graphics.Factory()(second).Code, E_OUTOFMEMORY);
  EXPECT_EQ(second, nullptr);
  ASSERT_TRUE(o.DirectX->Direct3DCreate8(o.Direct3D).Succeeded());
  D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  const Result created =
      o.Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, Window, 64, parameters, o.Device);
  EXPECT_EQ(created.Code, D3DERR_NOTAVAILABLE);
  // The plan gave no text, so the description comes from the error code.
  EXPECT_EQ(created.Description, "The requested device type is not available");
  EXPECT_EQ(o.Device, nullptr);
  EXPECT_EQ(graphics.Live().Devices, 0);
}

// Configures a machine with no HAL device and a REF device with known capabilities. The missing
// type gives different codes for the two questions: D3DERR_INVALIDDEVICE for a capability query
// and D3DERR_NOTAVAILABLE for creation.
TEST(RecordingGraphics, DeviceTypesAndCapsFollowTheConfiguration) {
  RecordingGraphics graphics;
  graphics.SetHalMissing(true);
  graphics.SetDevCaps(D3DDEVTYPE_REF, D3DDEVCAPS_HWTRANSFORMANDLIGHT);
  Objects o;
  ASSERT_TRUE(graphics.Factory()(o.DirectX).Succeeded());
  ASSERT_TRUE(o.DirectX->Direct3DCreate8(o.Direct3D).Succeeded());

  D3DCAPS8 caps{};
  // A marker value, so that a failed query that wrote to the structure would show.
  caps.DevCaps = 0x1234;
  EXPECT_EQ(o.Direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, caps).Code, D3DERR_INVALIDDEVICE);
  EXPECT_EQ(caps.DevCaps, 0x1234U);  // a failed query leaves the record alone
  ASSERT_TRUE(o.Direct3D->GetDeviceCaps(0, D3DDEVTYPE_REF, caps).Succeeded());
  EXPECT_EQ(caps.DevCaps, D3DDEVCAPS_HWTRANSFORMANDLIGHT);

  D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  parameters.BackBufferWidth = 640;
  EXPECT_EQ(o.Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, Window, 64, parameters, o.Device).Code,
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(o.Device, nullptr);
  // The request is kept even though it was refused, so a test can check what was asked for when no
  // device resulted.
  ASSERT_TRUE(graphics.LastDeviceRequest().has_value());
  EXPECT_EQ(graphics.LastDeviceRequest()->DeviceType, D3DDEVTYPE_HAL);
  EXPECT_EQ(graphics.LastDeviceRequest()->FocusWindow, Window);
  EXPECT_EQ(graphics.LastDeviceRequest()->Parameters.BackBufferWidth, 640U);
  // The failed capability query takes a log place as well: two creation calls, two queries, then
  // this call at 4.
  EXPECT_EQ(graphics.IndexOf("CreateDevice", "0, 1, 64"), 4);

  // Configuration is looked up at each call, so the REF query that succeeded above now fails on
  // the same object.
  graphics.SetRefMissing(true);
  EXPECT_EQ(o.Direct3D->GetDeviceCaps(0, D3DDEVTYPE_REF, caps).Code, D3DERR_INVALIDDEVICE);
}

// BeginScene and EndScene must alternate, starting with BeginScene. A refused second BeginScene
// leaves the first scene open, so the EndScene after it still succeeds.
TEST(RecordingGraphics, RefusesWhatARealDeviceRefuses) {
  RecordingGraphics graphics;
  Objects o = MakeAll(graphics);
  EXPECT_EQ(o.Device->EndScene().Code, D3DERR_INVALIDCALL);
  ASSERT_TRUE(o.Device->BeginScene().Succeeded());
  EXPECT_EQ(o.Device->BeginScene().Code, D3DERR_INVALIDCALL);
  ASSERT_TRUE(o.Device->EndScene().Succeeded());
  EXPECT_EQ(o.Device->EndScene().Code, D3DERR_INVALIDCALL);
  // Of the three EndScene calls only the one that closed an open scene counts.
  EXPECT_EQ(graphics.ScenesEnded(), 1);

  std::shared_ptr<IDirect3DVertexBuffer8> buffer;
  // A buffer of zero bytes is refused and the output pointer stays null.
  EXPECT_EQ(o.Device->CreateVertexBuffer(0, 0, 274, D3DPOOL_DEFAULT, buffer).Code,
            D3DERR_INVALIDCALL);
  EXPECT_EQ(buffer, nullptr);
}

// A range to lock in the 96-byte buffer that the test creates, and whether it should be accepted.
struct LockCase {
  UINT Offset;
  UINT Size;
  bool Succeeds;
};

class BufferLocks : public ::testing::TestWithParam<LockCase> {};

TEST_P(BufferLocks, StayWithinTheBuffer) {
  const LockCase& c = GetParam();
  RecordingGraphics graphics;
  Objects o = MakeAll(graphics);
  std::shared_ptr<IDirect3DVertexBuffer8> buffer;
  ASSERT_TRUE(o.Device->CreateVertexBuffer(96, 0, 274, D3DPOOL_DEFAULT, buffer).Succeeded());
  BYTE* data = nullptr;
  EXPECT_EQ(buffer->Lock(c.Offset, c.Size, &data, 0).Succeeded(), c.Succeeds);
  // One expectation drives three checks: a refused lock leaves the pointer null and also leaves
  // nothing to unlock, so Unlock is refused with it.
  EXPECT_EQ(data != nullptr, c.Succeeds);
  EXPECT_EQ(buffer->Unlock().Succeeded(), c.Succeeds);  // Unlock without a Lock is refused
}

// The accepted cases touch the limits: byte 95 is the last, and an empty range may begin at 96 but
// not at 97. In the last case 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so a bounds check that simply
// adds offset and size would let it through.
INSTANTIATE_TEST_SUITE_P(Ranges, BufferLocks,
                         ::testing::Values(LockCase{0, 0, true}, LockCase{0, 96, true},
                                           LockCase{95, 1, true}, LockCase{96, 0, true},
                                           LockCase{0, 97, false}, LockCase{96, 1, false},
                                           LockCase{97, 0, false},
                                           LockCase{1, 0xFFFFFFFFu, false}));

TEST(RecordingGraphics, FillWritesRealBytesAndLeavesTheRestMarked) {
  RecordingGraphics graphics;
  Objects o = MakeAll(graphics);
  std::shared_ptr<IDirect3DVertexBuffer8> buffer;
  ASSERT_TRUE(o.Device->CreateVertexBuffer(8, 0, 274, D3DPOOL_DEFAULT, buffer).Succeeded());
  const BYTE source[4] = {1, 2, 3, 4};
  ASSERT_TRUE(FillVertexBuffer(buffer.get(), 2, 4, 0, source).Succeeded());
  // Four bytes written at offset 2 of 8 fill places 2 to 5; the 0xCD on both sides marks bytes
  // that were not written, so a fill that strays shows.
  const std::vector<BYTE> expected = {0xCD, 0xCD, 1, 2, 3, 4, 0xCD, 0xCD};
  ASSERT_NE(RecordingGraphics::BytesOf(buffer.get()), nullptr);
  EXPECT_EQ(*RecordingGraphics::BytesOf(buffer.get()), expected);
  EXPECT_EQ(buffer->Length(), 8U);
  // The log names objects by number, so a test needs the id to tell one buffer's calls from
  // another's.
  const int id = RecordingGraphics::IdOf(buffer.get());
  EXPECT_GT(graphics.IndexOf("Unlock", "buffer#" + std::to_string(id)),
            graphics.IndexOf("Lock", "buffer#" + std::to_string(id) + ", 2, 4, 0"));

  // The call now reports success but hands back no buffer, which lets other tests exercise a
  // caller's null check separately from its error check.
  graphics.SetBufferYieldsNone(true);
  std::shared_ptr<IDirect3DVertexBuffer8> none;
  EXPECT_TRUE(o.Device->CreateVertexBuffer(8, 0, 274, D3DPOOL_DEFAULT, none).Succeeded());
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(RecordingGraphics::BytesOf(nullptr), nullptr);
}

// The paths need not exist on disk. A texture loads only if its path was registered or a size for
// any path was given, and the size reported is the one configured.
TEST(RecordingGraphics, TexturesAndFontsFollowTheConfiguration) {
  RecordingGraphics graphics;
  Objects o = MakeAll(graphics);
  std::shared_ptr<IDirect3DTexture8> texture;
  const Result missing =
      D3DXCreateTextureFromFile(o.D3DX.get(), o.Device.get(), "/x/t.bmp", texture);
  EXPECT_EQ(missing.Code, D3DERR_NOTFOUND);
  EXPECT_EQ(missing.Description, "/x/t.bmp: file not found");
  EXPECT_EQ(texture, nullptr);

  graphics.AddTexture("/x/t.bmp", 64, 32);
  ASSERT_TRUE(
      D3DXCreateTextureFromFile(o.D3DX.get(), o.Device.get(), "/x/t.bmp", texture).Succeeded());
  EXPECT_EQ(texture->Width(), 64U);
  EXPECT_EQ(texture->Height(), 32U);
  graphics.AddAnyTexture(2, 2);
  std::shared_ptr<IDirect3DTexture8> other;
  // This path was not registered by name, so it gets the 2 x 2 size given for any texture.
  ASSERT_TRUE(o.D3DX->CreateTextureFromFile(*o.Device, "/y.bmp", other).Succeeded());
  EXPECT_EQ(other->Width(), 2U);

  std::shared_ptr<ID3DXFont> font;
  ASSERT_TRUE(D3DXCreateFont(o.D3DX.get(), o.Device.get(), {"/f.ttf", 13}, font).Succeeded());
  EXPECT_GE(graphics.IndexOf("CreateFont", "/f.ttf, 13"), 0);
  // Only fonts created from here on fail; the one made above stays alive, so the live count below
  // is 1 and not 0 or 2.
  graphics.SetFontFails(D3DXERR_INVALIDDATA, "bad face");
  std::shared_ptr<ID3DXFont> failed;
  const Result refused = D3DXCreateFont(o.D3DX.get(), o.Device.get(), {"/f.ttf", 13}, failed);
  EXPECT_EQ(refused.Code, D3DXERR_INVALIDDATA);
  EXPECT_EQ(refused.Description, "bad face");
  EXPECT_EQ(failed, nullptr);
  // The two loads that succeeded; the earlier missing file left no object behind.
  EXPECT_EQ(graphics.Live().Textures, 2);
  EXPECT_EQ(graphics.Live().Fonts, 1);
}

TEST(RecordingGraphics, DrawsAndTextsCarryTheStateTheyWereMadeWith) {
  RecordingGraphics graphics;
  graphics.AddAnyTexture(4, 4);
  Objects o = MakeAll(graphics);
  std::shared_ptr<IDirect3DVertexBuffer8> buffer;
  std::shared_ptr<IDirect3DTexture8> texture;
  std::shared_ptr<ID3DXFont> font;
  // 192 bytes hold six vertices at the stride of 32 set below, just enough for the two triangles
  // drawn.
  ASSERT_TRUE(o.Device->CreateVertexBuffer(192, 0, 274, D3DPOOL_DEFAULT, buffer).Succeeded());
  ASSERT_TRUE(o.D3DX->CreateTextureFromFile(*o.Device, "t.bmp", texture).Succeeded());
  ASSERT_TRUE(o.D3DX->CreateFont(*o.Device, {"f.ttf", 13}, font).Succeeded());

  ASSERT_TRUE(o.Device->SetVertexShader(274).Succeeded());
  ASSERT_TRUE(o.Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME).Succeeded());
  ASSERT_TRUE(o.Device->SetTexture(0, texture.get()).Succeeded());
  ASSERT_TRUE(o.Device->SetStreamSource(0, buffer.get(), 32).Succeeded());
  ASSERT_TRUE(o.Device->BeginScene().Succeeded());
  ASSERT_TRUE(o.Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2).Succeeded());
  // The texture is cleared between two otherwise equal draws. The first record must still show it
  // afterwards, which proves that a draw keeps a copy of the state and does not look at the device
  // later.
  ASSERT_TRUE(o.Device->SetTexture(0, nullptr).Succeeded());
  ASSERT_TRUE(o.Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2).Succeeded());
  ASSERT_TRUE(font->DrawText(0xFFFFCC00, "LOD: 0", RECT{0, 20, 75, 35}, 0).Succeeded());
  ASSERT_TRUE(o.Device->EndScene().Succeeded());
  ASSERT_TRUE(o.Device->Present(nullptr, nullptr, nullptr, nullptr).Succeeded());

  // ASSERT, because the lines below index the list.
  ASSERT_EQ(graphics.Draws().size(), 2U);
  EXPECT_EQ(graphics.Draws()[0].Texture, texture.get());
  EXPECT_TRUE(graphics.Draws()[0].State.HasTexture);
  EXPECT_EQ(graphics.Draws()[0].Buffer, buffer.get());
  EXPECT_EQ(graphics.Draws()[0].State.Stride, 32U);
  EXPECT_EQ(graphics.Draws()[0].State.FillMode, D3DFILL_WIREFRAME);
  EXPECT_EQ(graphics.Draws()[1].Texture, nullptr);
  EXPECT_FALSE(graphics.Draws()[1].State.HasTexture);  // the stage was cleared, not just empty
  EXPECT_EQ(graphics.Draws()[1].PrimitiveCount, 2U);
  const std::string textureId = std::to_string(RecordingGraphics::IdOf(texture.get()));
  // Objects appear in arguments as kind#id, and a null one as none.
  EXPECT_GE(graphics.IndexOf("SetTexture", "0, texture#" + textureId), 0);
  EXPECT_GE(graphics.IndexOf("SetTexture", "0, none"), 0);
  EXPECT_GE(graphics.IndexOf("Present", "none, none, none, none"), 0);
  EXPECT_EQ(graphics.PresentedFrames(), 1);

  ASSERT_EQ(graphics.Texts().size(), 1U);
  const DrawnText& text = graphics.Texts()[0];
  EXPECT_EQ(text.Font, font.get());
  EXPECT_EQ(text.Color, 0xFFFFCC00U);
  EXPECT_EQ(text.Text, "LOD: 0");
  EXPECT_EQ(text.Rect.top, 20);
  EXPECT_EQ(text.Rect.right, 75);
  const std::string fontId = std::to_string(RecordingGraphics::IdOf(font.get()));
  // Fixes the log format for text: font id, colour in hex, the string in quotes, then the
  // rectangle as left, top, right, bottom.
  EXPECT_GE(graphics.IndexOf("DrawText",
                             "font#" + fontId + ", 0xFFFFCC00, \"LOD: 0\", {0, 20, 75, 35}, 0"),
            0);
}

// The survivor is declared outside the block so that it outlives the double and the device that
// made it.
TEST(RecordingGraphics, CountsLiveObjectsAndOutlivesItsTestHandle) {
  std::shared_ptr<IDirect3DVertexBuffer8> survivor;
  {
    RecordingGraphics graphics;
    Objects o = MakeAll(graphics);
    std::shared_ptr<IDirect3DVertexBuffer8> first;
    ASSERT_TRUE(o.Device->CreateVertexBuffer(96, 0, 274, 0, first).Succeeded());
    ASSERT_TRUE(o.Device->CreateVertexBuffer(96, 0, 274, 0, survivor).Succeeded());
    LiveObjects live = graphics.Live();
    EXPECT_EQ(live.DirectX, 1);
    EXPECT_EQ(live.Direct3D, 1);
    EXPECT_EQ(live.D3DX, 1);
    EXPECT_EQ(live.Devices, 1);
    EXPECT_EQ(live.Buffers, 2);
    first.reset();
    EXPECT_EQ(graphics.Live().Buffers, 1);
    // Drops the four handles at once. The count of zero below, with a buffer still held, shows
    // that a buffer does not keep its device or the other interfaces alive.
    o = Objects{};
    live = graphics.Live();
    EXPECT_EQ(live.Devices + live.DirectX + live.Direct3D + live.D3DX, 0);
  }
  // The world stays alive with its last object, so the buffer can still be used.
  BYTE* data = nullptr;
  // Both calls run after the RecordingGraphics object is gone, so the state they record into must
  // be shared with the buffer and not owned by that object alone.
  EXPECT_TRUE(survivor->Lock(0, 0, &data, 0).Succeeded());
  EXPECT_TRUE(survivor->Unlock().Succeeded());
}

// The code is logged in hex, unlike the decimal state numbers. SetErrorStringFails then makes the
// same request return the configured code, for callers that must cope without a message.
TEST(RecordingGraphics, ErrorStringGoesThroughTheD3DXObjectAndCanFail) {
  RecordingGraphics graphics;
  Objects o = MakeAll(graphics);
  std::string text;
  ASSERT_TRUE(D3DXGetErrorString(o.D3DX.get(), D3DERR_INVALIDDEVICE, text).Succeeded());
  EXPECT_EQ(text, "D3DERR_INVALIDDEVICE");
  EXPECT_GE(graphics.IndexOf("GetErrorString", "0x8876086B"), 0);
  graphics.SetErrorStringFails(E_OUTOFMEMORY);
  EXPECT_EQ(D3DXGetErrorString(o.D3DX.get(), D3DERR_INVALIDDEVICE, text).Code, E_OUTOFMEMORY);
}

}  // namespace

}  // namespace hillmesh
