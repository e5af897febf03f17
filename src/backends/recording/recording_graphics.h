// The recording graphics double for unit tests: every interface of the graphics layer, backed by
// plain memory. It records each call in one ordered list, keeps the state that was set, and fails
// the calls a test plans to fail. It draws nothing, opens no window and loads no file.
//
// Using it
// clang-format off
//   RecordingGraphics graphics;                  // one world: one call list, one device record
//   state.CreateDirectX = graphics.Factory();    // frmMain picks it up in Initialise
//   ... run the code under test ...
//   graphics.Calls()                             // every call, in order: {Op, Args, Floats, Code}
//   graphics.IndexOf("SetRenderState", "8, 2")   // position of a call (-1: none), for order facts
//   graphics.Count("DrawPrimitive")              // how many calls of one operation
//   graphics.Record()                            // what the device holds now, as the device
//                                                // rules recorded it (DeviceRecord)
//   graphics.Draws(), graphics.Texts()           // each DrawPrimitive and each DrawText, with the
//                                                // record they were drawn with
//   graphics.Live()                              // objects alive now (leak, "one buffer" checks)
//   RecordingGraphics::BytesOf(buffer)           // a vertex buffer's bytes (0xCD where unwritten)
// clang-format on
//
// Record() follows the last device a CreateDevice made.
//
// Operation names are the method names: "CreateDirectX" (the factory itself), "Direct3DCreate8",
// "CreateD3DX", "GetAdapterDisplayMode", "GetDeviceCaps", "CreateDevice", "SetVertexShader",
// "SetRenderState", "SetTextureStageState", "SetLight", "LightEnable", "SetTransform",
// "SetTexture", "SetMaterial", "SetStreamSource", "Clear", "BeginScene", "EndScene",
// "DrawPrimitive", "Present", "CreateVertexBuffer", "Lock", "Unlock", "CreateFont", "DrawText",
// "CreateTextureFromFile", "GetErrorString". Args are the call's arguments, comma separated:
// integers in decimal (render state values too, the ambient colour included: "139, 4294967295"),
// colours of Clear and DrawText as 0xAARRGGBB, objects as "buffer#1", "texture#2", "font#1" (the
// object's Id, see IdOf) or "none", texts in double quotes, rects as {l, t, r, b}. Records go to
// Record() and, for SetTransform, the 16 matrix entries (row by row) to Floats.
// clang-format off
//   SetRenderState "137, 1"   SetTextureStageState "0, 16, 2"   LightEnable "0, 1"
//   SetTransform "256"        SetTexture "0, texture#1"         SetStreamSource "0, buffer#1, 32"
//   Clear "0, none, 3, 0x00000000, 1, 0"    DrawPrimitive "4, 0, 2"
//   Present "none, none, none, none"        CreateVertexBuffer "192, 0, 274, 0"
//   Lock "buffer#1, 0, 192, 0"   Unlock "buffer#1"
//   GetDeviceCaps "0, 1"      CreateDevice "0, 1, 64"            GetAdapterDisplayMode "0"
//   CreateFont "<file>, 13"   CreateTextureFromFile "<path>"    GetErrorString "0x8876086B"
//   DrawText "font#1, 0xFFFFCC00, \"60fps\", {0, 0, 75, 15}, 0"
// clang-format on
//
// Failing calls
// clang-format off
//   graphics.FailCall("SetRenderState", 3, D3DERR_INVALIDCALL, "why");  // only the 3rd call
//   graphics.FailFrom("Present", 1, D3DERR_DEVICELOST);                  // the 1st and every later
// clang-format on
// Counting is 1-based per operation over the whole world; an empty description takes the code's
// default. UnfiredPlans() names each plan that no call has reached yet ("Present #3", "Present
// #3 on"), so that a test can tell a failure that was handled from one that never happened.
// A planned failure does nothing but return (and record) the failure: no state changes, no
// object is made. Besides plans, every object follows the rules the OpenGL backend follows
// (platform/direct3d_rules.h, device_rules.h), with the same codes, descriptions and named rules:
// the adapter, device type and presentation parameters CreateDevice accepts, scene order, one
// lock at a time within the buffer, the values each call accepts, draws inside a scene within
// the bound buffer, a depth buffer only when CreateDevice asked for one, glyph heights and text
// format 0. A device type that is missing fails GetDeviceCaps with D3DERR_INVALIDDEVICE and
// CreateDevice with D3DERR_NOTAVAILABLE.
//
// Configuration (before the code under test runs)
//   SetHalMissing(true)          no hardware device (HAL caps fail, HAL CreateDevice fails)
//   SetRefMissing(true)          no reference device either
//   SetDevCaps(type, devCaps)    DevCaps that GetDeviceCaps gives for HAL or REF (default 0 both)
//   SetDisplayMode(mode)         what GetAdapterDisplayMode gives (default 1024 x 768, X8R8G8B8)
//   SetBufferYieldsNone(true)    CreateVertexBuffer reports success but hands back no buffer
//   AddTexture(path, w, h)       CreateTextureFromFile(path) succeeds; other paths fail with
//   AddAnyTexture(w, h)          D3DERR_NOTFOUND "<path>: file not found" (the default: no file)
//   SetFontFails(code, text)     CreateFont fails (default: it succeeds)
//   SetErrorStringFails(code)    GetErrorString fails (FailCall("GetErrorString", ...) too)
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/d3d8.h"
#include "platform/device_rules.h"

namespace hillmesh {

struct RecordedCall {
  std::string Op;
  std::string Args;
  std::vector<float> Floats;  // SetTransform: the matrix, row by row
  HRESULT Code = D3D_OK;
  std::string Description;  // of a failure
};

// What CreateDevice was asked for (the last call that no plan failed, refused or not).
struct DeviceRequest {
  UINT Adapter = 0;
  std::int32_t DeviceType = 0;
  HWND FocusWindow = nullptr;
  DWORD BehaviourFlags = 0;
  D3DPRESENT_PARAMETERS Parameters{};
};

// One DrawPrimitive that succeeded, with the device rules' record it drew with.
struct RecordedDraw {
  std::int32_t PrimitiveType = 0;
  UINT StartVertex = 0;
  UINT PrimitiveCount = 0;
  DeviceRecord State;
  // Stream 0's buffer and stage 0's texture as the draw found them, for comparing by identity
  // only (null: none, or a texture already released).
  const IDirect3DVertexBuffer8* Buffer = nullptr;
  const IDirect3DTexture8* Texture = nullptr;
};

// One DrawText that succeeded.
struct DrawnText {
  ID3DXFont* Font = nullptr;
  D3DCOLOR Color = 0;
  std::string Text;
  RECT Rect{};
  DWORD Format = 0;
};

struct LiveObjects {
  int DirectX = 0;
  int Direct3D = 0;
  int D3DX = 0;
  int Devices = 0;
  int Buffers = 0;
  int Textures = 0;
  int Fonts = 0;
};

struct RecordingWorld;

class RecordingGraphics {
 public:
  RecordingGraphics();
  ~RecordingGraphics();
  RecordingGraphics(const RecordingGraphics&) = delete;
  RecordingGraphics& operator=(const RecordingGraphics&) = delete;

  // The root object factory for frmMain::CreateDirectX; each call is recorded as "CreateDirectX".
  std::function<Result(std::shared_ptr<IDirectX8>&)> Factory();

  // Failure plans.
  void FailCall(std::string op, int nth, HRESULT code, std::string description = {});
  void FailFrom(std::string op, int nth, HRESULT code, std::string description = {});
  // The plans that have made no call fail so far, in the order they were made.
  std::vector<std::string> UnfiredPlans() const;

  // Configuration.
  void SetHalMissing(bool missing);
  void SetRefMissing(bool missing);
  void SetDevCaps(std::int32_t deviceType, DWORD devCaps);
  void SetDisplayMode(const D3DDISPLAYMODE& mode);
  void SetBufferYieldsNone(bool yieldsNone);
  void AddTexture(std::string path, UINT width, UINT height);
  void AddAnyTexture(UINT width, UINT height);
  void SetFontFails(HRESULT code, std::string description = {});
  void SetErrorStringFails(HRESULT code, std::string description = {});

  // What happened.
  const std::vector<RecordedCall>& Calls() const;
  std::vector<std::string> Ops() const;
  int Count(std::string_view op) const;
  // The first call of `op` at list index `from` or later (an index, not an occurrence number)
  // whose Args equal `args` (any Args when empty); -1 when there is none.
  std::ptrdiff_t IndexOf(std::string_view op, std::string_view args = {},
                         std::size_t from = 0) const;
  // What the last device made holds, as the device rules recorded it; after that device is
  // gone, what it held last; before any device, a record of defaults.
  const DeviceRecord& Record() const;
  // Scenes ended and frames presented by the world's devices so far.
  int ScenesEnded() const;
  int PresentedFrames() const;
  // The presentation parameters of each reset that passed the rules, in order.
  const std::vector<D3DPRESENT_PARAMETERS>& Resets() const;
  const std::optional<DeviceRequest>& LastDeviceRequest() const;
  const std::vector<RecordedDraw>& Draws() const;
  const std::vector<DrawnText>& Texts() const;
  // A copy: callers keep it to compare with the counts after what they do next.
  // cppcheck-suppress returnByReference
  LiveObjects Live() const;
  void ClearCalls();  // forget the calls, draws and texts so far; state and plans stay

  // The object's Id as used in Args ("buffer#<Id>"), 0 for null or a foreign object.
  static int IdOf(const IDirect3DVertexBuffer8* buffer);
  static int IdOf(const IDirect3DTexture8* texture);
  static int IdOf(const ID3DXFont* font);
  // The bytes of a recording vertex buffer; null for null or a foreign buffer.
  static const std::vector<BYTE>* BytesOf(const IDirect3DVertexBuffer8* buffer);

 private:
  std::shared_ptr<RecordingWorld> world_;
};

}  // namespace hillmesh
