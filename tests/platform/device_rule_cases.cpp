// The tables of device_rule_cases.h and the scene each case runs on.
#include "platform/device_rule_cases.h"

#include <cmath>
#include <limits>

#include "records/patch_vertex.h"

namespace hillmesh {

namespace {

// The back buffer is kept small because no case needs more than a valid size. A case about sizes
// overrides both fields, as the reset to 32 by 24 does.
constexpr UINT BackBufferWidth = 64;   // pixels
constexpr UINT BackBufferHeight = 48;  // pixels
// Two triangles' worth of vertices, in bytes. The draw and lock cases take their limits from this
// size, so it must stay in step with the six corners that Recreate writes.
constexpr UINT SixVertices = 6 * PatchVertexStride;

// Objects that no backend made.
struct ForeignBuffer final : IDirect3DVertexBuffer8 {
  // Reports the same size as the scene's own buffer, so the case that binds it differs from an
  // accepted binding by the object's origin and not by its length.
  UINT Length() const override { return SixVertices; }
  Result Lock(UINT, UINT, BYTE**, DWORD) override { return Ok(); }
  Result Unlock() override { return Ok(); }
};
// A plausible one by one texture: nothing about its size gives a backend a reason to refuse it,
// which leaves the fact that the device did not make it.
struct ForeignTexture final : IDirect3DTexture8 {
  UINT Width() const override { return 1; }
  UINT Height() const override { return 1; }
};

// Fills in every other field with usable values, so that a case varies the type and direction
// alone. For a spot light the inner cone Theta, 0.5, stays within the outer cone Phi, 1.0, and the
// constant attenuation of 1 keeps the falloff's divisor from being zero.
D3DLIGHT8 LightOf(std::int32_t type, Vec3 direction) {
  D3DLIGHT8 light{};
  light.Type = type;
  light.Direction = direction;
  light.Diffuse = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  light.Attenuation0 = 1.0f;
  light.Range = 100.0f;
  light.Phi = 1.0f;
  light.Theta = 0.5f;
  return light;
}

constexpr Vec3 Down{0.0f, -1.0f, 0.0f};
constexpr Vec3 Nowhere{0.0f, 0.0f, 0.0f};

// Runs one draw in a scene of its own, with format and buffer bound first. The scene is ended even
// when the draw is refused, and the draw's result is the one returned, so a refusal does not leave
// the device inside a scene. A triangle list reads vertices start to start + 3 * count - 1:
// Draw(s, 3, 1) reads 3 to 5, the last three of the six.
Result Draw(RuleScene& s, UINT start, UINT count, std::int32_t type = D3DPT_TRIANGLELIST) {
  s.Ready();
  if (Result begun = s.D().BeginScene(); begun.Failed()) return begun;
  const Result drawn = s.D().DrawPrimitive(type, start, count);
  (void)s.D().EndScene();
  return drawn;
}

// Asks for target and depth together. The count of 0 with no rectangles means the whole surface,
// so z is the one value a case varies.
Result ClearDepth(RuleScene& s, float z) {
  return s.D().Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, z, 0);
}

// Tries a second device while the scene's own is still there. A device made against expectation is
// released with the local pointer on return, and the scene keeps its Device and Buffer.
Result CreateWith(RuleScene& s, D3DPRESENT_PARAMETERS parameters) {
  std::shared_ptr<IDirect3DDevice8> none;
  return s.Bench.Direct3D().CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, s.Bench.Window(),
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, none);
}

template <class Change>
Result CreateChanged(RuleScene& s, Change change) {
  // Starts from parameters that a device accepts and lets the case alter them, so a refusal can be
  // traced to the one field the case changed.
  D3DPRESENT_PARAMETERS parameters = s.Parameters();
  change(parameters);
  return CreateWith(s, parameters);
}

// Replaces the scene's device, and with it the buffer, by a pair made without a depth buffer.
// Callers must check the result before they use the device, since a failed Recreate leaves no
// buffer behind.
Result WithoutDepthBuffer(RuleScene& s) {
  D3DPRESENT_PARAMETERS parameters = s.Parameters();
  parameters.EnableAutoDepthStencil = 0;
  return s.Recreate(parameters);
}

// Unlocks only after a successful lock, so the buffer ends up as it was found and a refused lock
// is not followed by an unlock that would break a rule of its own.
Result Lock(RuleScene& s, UINT offset, UINT size) {
  BYTE* data = nullptr;
  const Result locked = s.Buffer->Lock(offset, size, &data, 0);
  if (locked.Succeeded()) (void)s.Buffer->Unlock();
  return locked;
}

// Takes the bench's font, which the backend can open, and changes its height alone, so a refusal
// is about the height and not about the font file.
Result NewFont(RuleScene& s, int pixelHeight) {
  FontHandle handle = s.Bench.Font();
  handle.PixelHeight = pixelHeight;
  std::shared_ptr<ID3DXFont> font;
  return s.Bench.D3DX().CreateFont(s.D(), handle, font);
}

// Makes the font before the scene begins, so a font that cannot be made returns early with no
// scene left open. Once begun, the scene is ended whatever DrawText answers, and the result of
// DrawText is passed on.
Result Text(RuleScene& s, DWORD format) {
  std::shared_ptr<ID3DXFont> font;
  if (Result made = s.Bench.D3DX().CreateFont(s.D(), s.Bench.Font(), font); made.Failed()) {
    return made;
  }
  if (Result begun = s.D().BeginScene(); begun.Failed()) return begun;
  const Result drawn = font->DrawText(0xFFFFCC00, "60fps", RECT{0, 0, 40, 15}, format);
  (void)s.D().EndScene();
  return drawn;
}

using R = DeviceRule;

// clang-format off
const std::vector<RuleCase> Cases = {
  // The Direct3D 8 object.
  {"DisplayModeOfAdapter1", R::NoSuchAdapter, [](RuleScene& s) {
     // Adapters are numbered from 0, which is D3DADAPTER_DEFAULT, so 1 is the first number past
     // the single adapter that the rules allow.
     D3DDISPLAYMODE mode{};
     return s.Bench.Direct3D().GetAdapterDisplayMode(1, mode); }},
  {"CapsOfAdapter1", R::NoSuchAdapter, [](RuleScene& s) {
     D3DCAPS8 caps{};
     return s.Bench.Direct3D().GetDeviceCaps(1, D3DDEVTYPE_HAL, caps); }},
  {"CapsOfDeviceType3", R::UnknownDeviceType, [](RuleScene& s) {
     D3DCAPS8 caps{};
     return s.Bench.Direct3D().GetDeviceCaps(D3DADAPTER_DEFAULT, 3, caps); }},
  {"CapsOfTheReferenceDevice", R::None, [](RuleScene& s) {
     D3DCAPS8 caps{};
     // Asking about the reference device is accepted, which shows that the device type rule covers
     // more than D3DDEVTYPE_HAL.
     return s.Bench.Direct3D().GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, caps); }},
  {"DeviceOnAdapter1", R::NoSuchAdapter, [](RuleScene& s) {
     D3DPRESENT_PARAMETERS p = s.Parameters();
     std::shared_ptr<IDirect3DDevice8> none;
     return s.Bench.Direct3D().CreateDevice(1, D3DDEVTYPE_HAL, s.Bench.Window(),
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, p, none); }},
  {"DeviceOfType0", R::UnknownDeviceType, [](RuleScene& s) {
     D3DPRESENT_PARAMETERS p = s.Parameters();
     std::shared_ptr<IDirect3DDevice8> none;
     return s.Bench.Direct3D().CreateDevice(D3DADAPTER_DEFAULT, 0, s.Bench.Window(),
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, p, none); }},
  {"DeviceWithoutVertexProcessing", R::NoVertexProcessingKind, [](RuleScene& s) {
     D3DPRESENT_PARAMETERS p = s.Parameters();
     std::shared_ptr<IDirect3DDevice8> none;
     // Flags of 0 choose no kind of vertex processing. The next case chooses two, and both break
     // the same rule: exactly one kind has to be named.
     return s.Bench.Direct3D().CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, s.Bench.Window(),
                                            0, p, none); }},
  {"DeviceWithBothVertexProcessings", R::NoVertexProcessingKind, [](RuleScene& s) {
     D3DPRESENT_PARAMETERS p = s.Parameters();
     std::shared_ptr<IDirect3DDevice8> none;
     return s.Bench.Direct3D().CreateDevice(
         D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, s.Bench.Window(),
         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING, p, none); }},
  {"FullScreenDevice", R::NotWindowed, [](RuleScene& s) {
     // Windowed = 0 asks for full screen; the rest still describes the valid windowed device.
     return CreateChanged(s, [](D3DPRESENT_PARAMETERS& p) { p.Windowed = 0; }); }},
  {"SwapEffect5", R::UnknownSwapEffect, [](RuleScene& s) {
     return CreateChanged(s, [](D3DPRESENT_PARAMETERS& p) { p.SwapEffect = 5; }); }},
  {"TwoBackBuffers", R::MoreThanOneBackBuffer, [](RuleScene& s) {
     return CreateChanged(s, [](D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 2; }); }},
  {"FourSamples", R::Multisampling, [](RuleScene& s) {
     return CreateChanged(s, [](D3DPRESENT_PARAMETERS& p) { p.MultiSampleType = 4; }); }},
  {"BackBufferOfFormat50", R::UnknownBackBufferFormat, [](RuleScene& s) {
     return CreateChanged(s, [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = 50; }); }},
  {"DepthOfFormat77", R::UnknownDepthFormat, [](RuleScene& s) {
     return CreateChanged(s, [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = 77; }); }},
  {"NoWindowAtAll", R::NoDeviceWindow, [](RuleScene& s) {
     // Both windows have to be null here. With hDeviceWindow alone set to null the device falls
     // back on the focus window, which a later case expects to be accepted.
     D3DPRESENT_PARAMETERS p = s.Parameters();
     p.hDeviceWindow = nullptr;
     std::shared_ptr<IDirect3DDevice8> none;
     return s.Bench.Direct3D().CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, p, none); }},
  {"DeviceOnTheFocusWindowInTheDesktopsFormat", R::None, [](RuleScene& s) {
     D3DPRESENT_PARAMETERS p = s.Parameters();
     // The focus window passed to CreateDevice stands in for the missing device window.
     p.hDeviceWindow = nullptr;
     p.BackBufferFormat = D3DFMT_UNKNOWN;
     // A count of 0 is accepted as well as 1, while the case with 2 is refused.
     p.BackBufferCount = 0;
     p.AutoDepthStencilFormat = 77;  // no depth buffer asked for: its format is not read
     p.EnableAutoDepthStencil = 0;
     s.Buffer.reset();  // a device outlives its buffers
     s.Device.reset();
     // The new device goes into the scene, whose Buffer stays empty from here on. This is also the
     // accepted case for hardware vertex processing; the scene's usual device asks for software.
     return s.Bench.Direct3D().CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, s.Bench.Window(),
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING, p, s.Device); }},
  {"DeviceOnItsOwnWindowBesideAnotherFocusWindow", R::None, [](RuleScene& s) {
     // The device presents into its device window; the focus window only names the one that
     // has the keyboard, here another, which the device never draws into.
     static int otherWindow = 0;
     // otherWindow is static because the device made here stays in the scene after this function
     // returns, and its address serves as a window handle that must not dangle. The int itself is
     // not read here.
     D3DPRESENT_PARAMETERS p = s.Parameters();
     s.Buffer.reset();
     s.Device.reset();
     return s.Bench.Direct3D().CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &otherWindow,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, p, s.Device); }},

  // Values of the device's calls.
  {"VertexFormat0x142", R::UnknownVertexFormat, [](RuleScene& s) {
     return s.D().SetVertexShader(0x142); }},
  {"RenderState9999", R::UnknownRenderState, [](RuleScene& s) {
     return s.D().SetRenderState(9999, 1); }},
  {"WBuffering", R::UnknownDepthMode, [](RuleScene& s) {
     // D3DRS_ZENABLE takes more than off and on in Direct3D 8: 2 asks for a w-buffer, which these
     // rules refuse even though the device has a depth buffer.
     return s.D().SetRenderState(D3DRS_ZENABLE, 2); }},
  {"DepthTestWithoutDepthBuffer", R::NoDepthBuffer, [](RuleScene& s) {
     // A failure to set the scene up is returned at once, so it is not mistaken for the answer of
     // the call being tested.
     if (Result r = WithoutDepthBuffer(s); r.Failed()) return r;
     return s.D().SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE); }},
  {"DepthTestOffWithoutDepthBuffer", R::None, [](RuleScene& s) {
     if (Result r = WithoutDepthBuffer(s); r.Failed()) return r;
     // Turning the test off needs no depth buffer, so the rule has to look at the value and not
     // just at the render state.
     return s.D().SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE); }},
  {"FillMode0", R::UnknownFillMode, [](RuleScene& s) {
     // Direct3D's fill modes run from 1 to 3, so 0 here and 4 in the next case lie just outside
     // either end. The cull mode cases below use the same two values for the same reason.
     return s.D().SetRenderState(D3DRS_FILLMODE, 0); }},
  {"FillMode4", R::UnknownFillMode, [](RuleScene& s) {
     return s.D().SetRenderState(D3DRS_FILLMODE, 4); }},
  {"FillModePoint", R::None, [](RuleScene& s) {
     return s.D().SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT); }},
  {"CullMode0", R::UnknownCullMode, [](RuleScene& s) {
     return s.D().SetRenderState(D3DRS_CULLMODE, 0); }},
  {"CullMode4", R::UnknownCullMode, [](RuleScene& s) {
     return s.D().SetRenderState(D3DRS_CULLMODE, 4); }},
  {"AmbientWhite", R::None, [](RuleScene& s) {
     return s.D().SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF); }},
  {"StageStateOfStage1", R::UnknownTextureStage, [](RuleScene& s) {
     return s.D().SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTEXF_LINEAR); }},
  {"StageState1", R::UnknownTextureStageState, [](RuleScene& s) {
     return s.D().SetTextureStageState(0, 1, 1); }},
  {"MagnifyWithoutFilter", R::UnknownTextureFilter, [](RuleScene& s) {
     return s.D().SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_NONE); }},
  {"MinifyWithFilter3", R::UnknownTextureFilter, [](RuleScene& s) {
     return s.D().SetTextureStageState(0, D3DTSS_MINFILTER, 3); }},
  {"LightIndex8", R::UnknownLightIndex, [](RuleScene& s) {
     // Light indices start at 0, so DeviceMaxLights itself is the first one out of range and
     // DeviceMaxLights - 1, enabled further down, is the last one in range.
     return s.D().SetLight(DeviceMaxLights, LightOf(D3DLIGHT_DIRECTIONAL, Down)); }},
  {"EnableLight8", R::UnknownLightIndex, [](RuleScene& s) {
     return s.D().LightEnable(DeviceMaxLights, 1); }},
  {"EnableLight7", R::None, [](RuleScene& s) {
     // Enables a light that no SetLight call in this case has described, and expects that to be
     // accepted.
     return s.D().LightEnable(DeviceMaxLights - 1, 1); }},
  {"LightOfType0", R::UnknownLightType, [](RuleScene& s) {
     return s.D().SetLight(0, LightOf(0, Down)); }},
  {"DirectionalLightWithoutDirection", R::LightWithoutDirection, [](RuleScene& s) {
     return s.D().SetLight(0, LightOf(D3DLIGHT_DIRECTIONAL, Nowhere)); }},
  {"SpotLightWithoutDirection", R::LightWithoutDirection, [](RuleScene& s) {
     return s.D().SetLight(0, LightOf(D3DLIGHT_SPOT, Nowhere)); }},
  {"PointLightWithoutDirection", R::None, [](RuleScene& s) {
     // A point light shines every way, so its zero direction is accepted where the directional and
     // spot lights above are refused.
     return s.D().SetLight(0, LightOf(D3DLIGHT_POINT, Nowhere)); }},
  {"UnnormalisedDirectionalLight", R::None, [](RuleScene& s) {
     // The direction needs to be non-zero but not of unit length: this one is about 23.5 long.
     return s.D().SetLight(0, LightOf(D3DLIGHT_DIRECTIONAL, Vec3{-15.0f, -10.0f, -15.0f})); }},
  {"Transform1", R::UnknownTransform, [](RuleScene& s) {
     return s.D().SetTransform(1, D3DMATRIX{}); }},
  {"TextureOnStage1", R::UnknownTextureStage, [](RuleScene& s) {
     return s.D().SetTexture(1, nullptr); }},
  {"ForeignTexture", R::ForeignTexture, [](RuleScene& s) {
     // The foreign object lives on the stack and is gone when the case returns, so a device that
     // refuses it must not hold on to its address.
     ForeignTexture foreign;
     return s.D().SetTexture(0, &foreign); }},
  {"OwnTexture", R::None, [](RuleScene& s) {
     std::shared_ptr<IDirect3DTexture8> texture;
     // The bench makes the texture through the scene's own device, which is what sets this case
     // apart from the foreign one.
     if (Result made = s.Bench.MakeTexture(s.D(), texture); made.Failed()) return made;
     return s.D().SetTexture(0, texture.get()); }},
  {"Stream1", R::UnknownStream, [](RuleScene& s) {
     return s.D().SetStreamSource(1, s.Buffer.get(), PatchVertexStride); }},
  {"Stride24", R::UnknownStride, [](RuleScene& s) {
     // The buffer is the scene's own and the stream is 0, so the stride is the one thing that
     // differs from the call in Ready.
     return s.D().SetStreamSource(0, s.Buffer.get(), 24); }},
  {"NoBufferAnyStride", R::None, [](RuleScene& s) {
     // A null buffer unbinds the stream, and with nothing to step through the stride of 0 is not
     // held against it.
     return s.D().SetStreamSource(0, nullptr, 0); }},
  {"ForeignBuffer", R::ForeignVertexBuffer, [](RuleScene& s) {
     ForeignBuffer foreign;
     return s.D().SetStreamSource(0, &foreign, PatchVertexStride); }},
  {"BufferUsage0x1", R::UnknownBufferUsage, [](RuleScene& s) {
     std::shared_ptr<IDirect3DVertexBuffer8> buffer;
     return s.D().CreateVertexBuffer(96, 0x1, PatchVertexFormat, D3DPOOL_DEFAULT, buffer); }},
  {"BufferOfFormat0x142", R::UnknownVertexFormat, [](RuleScene& s) {
     std::shared_ptr<IDirect3DVertexBuffer8> buffer;
     return s.D().CreateVertexBuffer(96, 0, 0x142, D3DPOOL_DEFAULT, buffer); }},
  {"BufferInPool7", R::UnknownPool, [](RuleScene& s) {
     std::shared_ptr<IDirect3DVertexBuffer8> buffer;
     return s.D().CreateVertexBuffer(96, 0, PatchVertexFormat, 7, buffer); }},
  {"BufferOf0Bytes", R::EmptyVertexBuffer, [](RuleScene& s) {
     std::shared_ptr<IDirect3DVertexBuffer8> buffer;
     return s.D().CreateVertexBuffer(0, 0, PatchVertexFormat, D3DPOOL_DEFAULT, buffer); }},
  {"WriteOnlyBufferOfAnyFormat", R::None, [](RuleScene& s) {
     std::shared_ptr<IDirect3DVertexBuffer8> buffer;
     // Usage 0x8 is accepted where 0x1 is refused, and a format of 0 passes although 0x142 does
     // not: a buffer may be made without naming a vertex format.
     return s.D().CreateVertexBuffer(96, 0x8, 0, D3DPOOL_DEFAULT, buffer); }},

  // Clearing.
  {"ClearCountWithoutRectangles", R::RectangleCountWithoutRectangles, [](RuleScene& s) {
     // A count of 1 promises a rectangle that the null pointer does not supply.
     return s.D().Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0); }},
  {"ClearStencil", R::UnknownClearFlags, [](RuleScene& s) {
     return s.D().Clear(0, nullptr, 4, 0, 1.0f, 0); }},
  {"ClearDepthWithoutDepthBuffer", R::NoDepthBuffer, [](RuleScene& s) {
     if (Result r = WithoutDepthBuffer(s); r.Failed()) return r;
     return ClearDepth(s, 1.0f); }},
  {"ClearTargetWithoutDepthBuffer", R::None, [](RuleScene& s) {
     if (Result r = WithoutDepthBuffer(s); r.Failed()) return r;
     // Without the depth flag the same device can be cleared, so the rule depends on the flags and
     // not on the device alone.
     return s.D().Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0); }},
  {"ClearDepthToNaN", R::DepthOutsideRange, [](RuleScene& s) {
     // NaN compares false with everything, so a check written as z < 0 or z > 1 would let it
     // through. The rule must be one that a NaN fails.
     return ClearDepth(s, std::numeric_limits<float>::quiet_NaN()); }},
  {"ClearDepthBelow0", R::DepthOutsideRange, [](RuleScene& s) { return ClearDepth(s, -0.5f); }},
  {"ClearDepthAbove1", R::DepthOutsideRange, [](RuleScene& s) { return ClearDepth(s, 1.5f); }},
  {"ClearDepthTo0", R::None, [](RuleScene& s) { return ClearDepth(s, 0.0f); }},
  {"ClearDepthTo1", R::None, [](RuleScene& s) { return ClearDepth(s, 1.0f); }},
  {"ClearARectangle", R::None, [](RuleScene& s) {
     const D3DRECT rect{0, 0, 8, 8};
     return s.D().Clear(1, &rect, D3DCLEAR_TARGET, 0, 1.0f, 0); }},

  // Drawing.
  {"DrawWithoutVertexFormat", R::NoVertexFormatSet, [](RuleScene& s) {
     // Binds the stream by hand instead of calling Ready, which would set the vertex format too.
     // The buffer is in place, so the missing format is all that is left to refuse.
     if (Result r = s.D().SetStreamSource(0, s.Buffer.get(), PatchVertexStride); r.Failed()) {
       return r;
     }
     if (Result begun = s.D().BeginScene(); begun.Failed()) return begun;
     const Result drawn = s.D().DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
     (void)s.D().EndScene();
     return drawn; }},
  {"DrawATriangleStrip", R::UnknownPrimitiveType, [](RuleScene& s) { return Draw(s, 0, 1, 5); }},
  {"DrawWithoutBuffer", R::NoVertexBufferBound, [](RuleScene& s) {
     // Ready sets both format and stream, and the next call takes the stream away again, so the
     // draw is not refused for want of a format.
     s.Ready();
     (void)s.D().SetStreamSource(0, nullptr, 0);
     if (Result begun = s.D().BeginScene(); begun.Failed()) return begun;
     const Result drawn = s.D().DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
     (void)s.D().EndScene();
     return drawn; }},
  {"DrawAReleasedBuffer", R::NoVertexBufferBound, [](RuleScene& s) {
     s.Ready();
     // Released after Ready has bound it, so the device is left with a binding whose buffer no
     // longer exists and must recognise that when it draws.
     s.Buffer.reset();  // binding it does not keep it alive
     if (Result begun = s.D().BeginScene(); begun.Failed()) return begun;
     const Result drawn = s.D().DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
     (void)s.D().EndScene();
     return drawn; }},
  {"DrawALockedBuffer", R::VertexBufferLocked, [](RuleScene& s) {
     BYTE* data = nullptr;
     // Offset 0 and size 0 lock the whole buffer. The lock is held across Draw and given back
     // afterwards whatever the draw answered, so the buffer is not released while locked.
     if (Result locked = s.Buffer->Lock(0, 0, &data, 0); locked.Failed()) return locked;
     const Result drawn = Draw(s, 0, 1);
     (void)s.Buffer->Unlock();
     return drawn; }},
  {"DrawThreeTrianglesOfTwo", R::DrawBeyondBuffer, [](RuleScene& s) { return Draw(s, 0, 3); }},
  {"DrawFromVertex1", R::DrawBeyondBuffer, [](RuleScene& s) { return Draw(s, 1, 2); }},
  {"DrawFromTheLastVertexOn", R::DrawBeyondBuffer, [](RuleScene& s) {
     // The end of the range must be worked out without wrapping: in 32 bits 4294967295 + 3 is 2,
     // which would look as if it lay within the six vertices.
     return Draw(s, std::numeric_limits<UINT>::max(), 1); }},
  {"DrawCountWrappingAround", R::DrawBeyondBuffer, [](RuleScene& s) {
     // Three times this count does not fit in 32 bits, so the count has to be compared in a way
     // that allows for the overflow.
     return Draw(s, 0, std::numeric_limits<UINT>::max()); }},
  {"DrawBothTriangles", R::None, [](RuleScene& s) { return Draw(s, 0, 2); }},
  {"DrawTheSecondTriangle", R::None, [](RuleScene& s) { return Draw(s, 3, 1); }},
  {"DrawNoTriangle", R::None, [](RuleScene& s) { return Draw(s, 0, 0); }},
  {"PresentARectangle", R::PartialPresent, [](RuleScene& s) {
     // Present takes the whole back buffer or nothing: even a source rectangle of one pixel is
     // refused.
     const RECT rect{0, 0, 1, 1};
     return s.D().Present(&rect, nullptr, nullptr, nullptr); }},
  {"PresentIntoAnotherWindow", R::PartialPresent, [](RuleScene& s) {
     // The window handed over is the bench's own, the one Parameters already names. It is refused
     // all the same, so the rule is that this argument must be null, not that it must match.
     return s.D().Present(nullptr, nullptr, s.Bench.Window(), nullptr); }},

  // A reset: outside a scene, with CreateDevice's rules, the depth buffer as it is.
  {"ResetInsideScene", R::ResetInsideScene, [](RuleScene& s) {
     if (Result begun = s.D().BeginScene(); begun.Failed()) return begun;
     D3DPRESENT_PARAMETERS p = s.Parameters();
     // Reset is called with parameters that are valid in themselves, so the open scene is the
     // reason for the refusal. The scene is ended afterwards either way.
     const Result reset = s.D().Reset(p);
     (void)s.D().EndScene();
     return reset; }},
  {"ResetWithoutTheDepthBuffer", R::DepthBufferChanged, [](RuleScene& s) {
     D3DPRESENT_PARAMETERS p = s.Parameters();
     // Recreate accepts this same change, because it makes a new device; a reset has to keep the
     // depth buffer setting the device was made with.
     p.EnableAutoDepthStencil = 0;
     return s.D().Reset(p); }},
  {"ResetFullScreen", R::NotWindowed, [](RuleScene& s) {
     D3DPRESENT_PARAMETERS p = s.Parameters();
     p.Windowed = 0;
     return s.D().Reset(p); }},
  {"ResetWithTwoBackBuffers", R::MoreThanOneBackBuffer, [](RuleScene& s) {
     D3DPRESENT_PARAMETERS p = s.Parameters();
     p.BackBufferCount = 2;
     return s.D().Reset(p); }},
  {"ResetToAnotherSizeThenDraw", R::None, [](RuleScene& s) {
     D3DPRESENT_PARAMETERS p = s.Parameters();
     p.BackBufferWidth = 32;
     p.BackBufferHeight = 24;
     if (Result reset = s.D().Reset(p); reset.Failed()) return reset;
     // Draws from the buffer that was filled before the reset, without filling it again, so its
     // contents must remain usable. Draw binds format and stream anew, so this case does not show
     // whether the bindings outlast a reset.
     return Draw(s, 0, 2); }},
  {"ResetToTheWindowsSize", R::None, [](RuleScene& s) {
     D3DPRESENT_PARAMETERS p = s.Parameters();
     // A width and height of 0 leave the size to the window the device presents into.
     p.BackBufferWidth = 0;
     p.BackBufferHeight = 0;
     return s.D().Reset(p); }},

  // A vertex buffer's lock.
  {"LockWithoutPointer", R::NoLockPointer, [](RuleScene& s) {
     // The null is the place to put the address, not the address itself, so the lock would have
     // nowhere to report its memory.
     return s.Buffer->Lock(0, 0, nullptr, 0); }},
  {"LockTwice", R::AlreadyLocked, [](RuleScene& s) {
     BYTE* data = nullptr;
     if (Result locked = s.Buffer->Lock(0, 96, &data, 0); locked.Failed()) return locked;
     // Starts where the first lock ends, so the two do not overlap: any second lock is refused
     // while one is held. One Unlock is enough afterwards, because the second lock was not
     // granted.
     const Result again = s.Buffer->Lock(96, 0, &data, 0);
     (void)s.Buffer->Unlock();
     return again; }},
  {"LockPastTheEnd", R::LockOutsideBuffer, [](RuleScene& s) { return Lock(s, 100, 100); }},
  {"LockFromBeyondTheEnd", R::LockOutsideBuffer, [](RuleScene& s) {
     // Size 0 does not excuse an offset past the end. An offset of exactly SixVertices with size 0
     // is accepted further down, so the offset may equal the length but not exceed it.
     return Lock(s, SixVertices + 1, 0); }},
  {"LockASizeWrappingAround", R::LockOutsideBuffer, [](RuleScene& s) {
     // In 32 bits 1 + 0xFFFFFFFF is 0, which would pass a plain comparison of offset + size with
     // the length.
     return Lock(s, 1, 0xFFFFFFFFu); }},
  {"LockTheLastByte", R::None, [](RuleScene& s) { return Lock(s, SixVertices - 1, 1); }},
  {"LockNothingAtTheEnd", R::None, [](RuleScene& s) { return Lock(s, SixVertices, 0); }},
  {"UnlockWithoutLock", R::NotLocked, [](RuleScene& s) { return s.Buffer->Unlock(); }},

  // The overlay font.
  {"FontOf0Pixels", R::UnknownGlyphHeight, [](RuleScene& s) { return NewFont(s, 0); }},
  {"FontOfMinus5Pixels", R::UnknownGlyphHeight, [](RuleScene& s) { return NewFont(s, -5); }},
  {"FontOf513Pixels", R::UnknownGlyphHeight, [](RuleScene& s) { return NewFont(s, 513); }},
  {"FontOf1Pixel", R::None, [](RuleScene& s) { return NewFont(s, 1); }},
  {"TextCentred", R::UnknownTextFormat, [](RuleScene& s) { return Text(s, 1); }},
  {"TextTopLeft", R::None, [](RuleScene& s) { return Text(s, 0); }},
};

using Step = SceneStep;
// Reads better than DeviceRule::None in the step lists, where it marks a step that must go
// through.
constexpr DeviceRule Accepted = DeviceRule::None;
// Each scene is run in order on one device, every step paired with the rule it must break. The
// steps after a refusal show that it changed nothing: after a second Begin is refused the first
// scene is still open and its End is accepted, and a Present refused inside a scene goes through
// once that scene has ended.
const std::vector<SceneCase> Scenes = {
  {"InOrder", {{Step::Begin, Accepted}, {Step::Draw, Accepted}, {Step::End, Accepted},
               {Step::Present, Accepted}, {Step::Begin, Accepted}, {Step::End, Accepted}}},
  {"EndWithoutBegin", {{Step::End, R::NoSceneBegun}, {Step::Begin, Accepted},
                       {Step::End, Accepted}, {Step::End, R::NoSceneBegun}}},
  {"BeginTwice", {{Step::Begin, Accepted}, {Step::Begin, R::SceneAlreadyBegun},
                  {Step::End, Accepted}}},
  {"DrawOutsideScene", {{Step::Draw, R::DrawOutsideScene}, {Step::Begin, Accepted},
                        {Step::End, Accepted}, {Step::Draw, R::DrawOutsideScene}}},
  {"PresentInsideScene", {{Step::Begin, Accepted}, {Step::Present, R::PresentInsideScene},
                          {Step::End, Accepted}, {Step::Present, Accepted}}},
};
// clang-format on

}  // namespace

// Separate from Recreate, so that a case can meet a device with no vertex format or stream set.
// Both results are dropped; if a binding failed, the draw that follows is where it would show.
// Buffer must exist, or stream 0 is left unbound.
void RuleScene::Ready() {
  (void)Device->SetVertexShader(PatchVertexFormat);
  (void)Device->SetStreamSource(0, Buffer.get(), PatchVertexStride);
}

// The baseline that breaks no rule. Cases copy it and change what they test, so a value altered
// here alters the starting point of nearly every device and reset case.
D3DPRESENT_PARAMETERS RuleScene::Parameters() const {
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.hDeviceWindow = Bench.Window();
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  parameters.EnableAutoDepthStencil = 1;
  parameters.BackBufferCount = 1;
  parameters.BackBufferWidth = BackBufferWidth;
  parameters.BackBufferHeight = BackBufferHeight;
  return parameters;
}

// Releases the buffer before the device that made it, then makes both again and fills the buffer.
// On a failure it returns at once, so the scene may be left without a device, a buffer or both,
// and must not be used until another Recreate succeeds.
Result RuleScene::Recreate(D3DPRESENT_PARAMETERS parameters) {
  Buffer.reset();
  Device.reset();
  if (Result made =
          Bench.Direct3D().CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Bench.Window(),
                                        D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, Device);
      made.Failed()) {
    return made;
  }
  if (Result made =
          Device->CreateVertexBuffer(SixVertices, 0, PatchVertexFormat, D3DPOOL_DEFAULT, Buffer);
      made.Failed()) {
    return made;
  }
  // Two triangles covering the back buffer, their corners at mid depth.
  PatchVertex corners[6] = {};
  // With identity transforms these span x and y from -1 to 1, the whole view. Both triangles run
  // clockwise on screen, the front side under Direct3D's default culling.
  const float xy[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}, {-1, -1}};
  for (int i = 0; i < 6; ++i) {
    corners[i].X = xy[i][0];
    corners[i].Y = xy[i][1];
    corners[i].Z = 0.5f;
    corners[i].Normal = Vec3{0.0f, 0.0f, -1.0f};
  }
  // Copies SixVertices bytes out of corners, so the stride constant must equal the size of a
  // PatchVertex, or the copy would not match the array.
  return FillVertexBuffer(Buffer.get(), 0, SixVertices, 0, corners);
}

// The record is reached through DeviceRules, so the backend's device class has to derive from it;
// otherwise the cast throws std::bad_cast. Device must be set, and the reference lasts no longer
// than that device.
const DeviceRecord& RuleScene::Record() const {
  return dynamic_cast<const DeviceRules&>(*Device).Recorded();
}

// Call this before any case or step, and after the bench's Open has succeeded, since Recreate uses
// the bench's Direct3D object and window.
Result OpenScene(RuleScene& scene) { return scene.Recreate(scene.Parameters()); }

// Both tables are built during static initialisation and handed out by reference, so callers can
// keep the reference for the whole run but should first read it once that initialisation is over.
const std::vector<RuleCase>& RuleCases() { return Cases; }
const std::vector<SceneCase>& SceneCases() { return Scenes; }

}  // namespace hillmesh
