// The device rules of device_rules.h: every check a call makes before the backend sees it, and
// the record of what was set. Each refusal carries its named rule (device_rule_items.h).
#include "platform/device_rules.h"

#include <string>
#include <utility>

#include "platform/d3dx_math.h"
#include "platform/device_rule_items.h"
#include "platform/direct3d_rules.h"
#include "records/patch_vertex.h"

namespace {
// Returned by value so the constructor can assign it: a D3DMATRIX from plain value-initialisation
// is all zeros, not an identity, and would collapse every vertex.
D3DMATRIX IdentityMatrix() {
  D3DMATRIX m;
  D3DXMatrixIdentity(m);
  return m;
}

// The light a D3D device enables when LightEnable finds no SetLight before it.
D3DLIGHT8 DefaultLight() {
  // Value-initialised first, so fields not named below, such as ambient and specular colour, stay
  // zero. The direction has length 1 and therefore also satisfies the rule SetLight applies to
  // directional lights.
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = ColorValue{1.0f, 1.0f, 1.0f, 0.0f};
  light.Direction = Vec3{0.0f, 0.0f, 1.0f};
  return light;
}

// Refuses with the offending value as the detail. The 64-bit parameter holds both DWORD and signed
// 32-bit arguments unchanged: a DWORD of 0xFFFFFFFF reads 4294967295, while an int of -1 reads -1.
Result Refused(DeviceRule rule, const char* call, std::int64_t value) {
  return Refuse(rule, call, std::to_string(value));
}

bool IsDepthEnable(DWORD value) {
  // D3DZB_USEW (w-buffering) is not offered.
  return value == D3DZB_FALSE || value == D3DZB_TRUE;
}

bool IsFillMode(DWORD value) {
  switch (value) {
    case D3DFILL_POINT:
    case D3DFILL_WIREFRAME:
    case D3DFILL_SOLID: return true;
    default: return false;
  }
}

bool IsCullMode(DWORD value) {
  switch (value) {
    case D3DCULL_NONE:
    case D3DCULL_CW:
    case D3DCULL_CCW: return true;
    default: return false;
  }
}

// D3DTEXF_NONE is not a magnification or minification filter; no mipmaps are made.
bool IsTextureFilter(DWORD value) { return value == D3DTEXF_POINT || value == D3DTEXF_LINEAR; }

// Takes the raw integer rather than an enumerator, because the caller may have stored anything in
// the light's Type; a zero-filled light has type 0 and is refused.
bool IsLightType(std::int32_t type) {
  switch (type) {
    case D3DLIGHT_POINT:
    case D3DLIGHT_SPOT:
    case D3DLIGHT_DIRECTIONAL: return true;
    default: return false;
  }
}

bool IsVertexBufferPool(std::int32_t pool) {
  switch (pool) {
    case D3DPOOL_DEFAULT:
    case 1:  // D3DPOOL_MANAGED
    case 2:  // D3DPOOL_SYSTEMMEM
      return true;
    default: return false;
  }
}

// The vertices `primitiveCount` primitives of `primitiveType` read; false for a type not drawn.
bool VerticesRead(std::int32_t primitiveType, UINT primitiveCount, std::uint64_t& vertexCount) {
  switch (primitiveType) {
    // The 3ull makes the product 64-bit. In 32 bits a count of 1431655766 would wrap to 2 vertices
    // and slip past the bounds check in DrawPrimitive.
    case D3DPT_TRIANGLELIST: vertexCount = 3ull * primitiveCount; return true;
    default: return false;
  }
}
}  // namespace

// Puts the record into a new device's state. StateChanged is not called for these values, and a
// virtual call from here would not reach the backend's override anyway, so a backend has to take
// its starting state from the record.
DeviceRules::DeviceRules(const void* maker, bool hasDepthBuffer)
    : maker_(maker), hasDepthBuffer_(hasDepthBuffer) {
  record_.ZEnable = hasDepthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
  record_.World = IdentityMatrix();
  record_.View = IdentityMatrix();
  record_.Projection = IdentityMatrix();
  // All the lights start as the default one, so LightEnable on an index that never had a SetLight
  // needs no special case.
  record_.Lights.fill(DefaultLight());
}

Result DeviceRules::SetVertexShader(DWORD vertexFormat) {
  // The one format the layer draws: position, normal, one texture pair.
  if (vertexFormat != PatchVertexFormat) {
    return Refused(DeviceRule::UnknownVertexFormat, "SetVertexShader", vertexFormat);
  }
  // No StateChanged follows, since no state group covers the vertex format; DrawPrimitive reads it
  // from the record and refuses to draw while it is still 0.
  record_.VertexFormat = vertexFormat;
  return Ok();
}

// A refusal returns from inside the switch, before the record is written and before the backend is
// told, so a refused call leaves the earlier value in force. Cases that break out share one Raster
// notification.
Result DeviceRules::SetRenderState(std::int32_t state, DWORD value) {
  switch (state) {
    // Any non-zero value is stored as 1, so the record holds only 0 or 1.
    case D3DRS_LIGHTING: record_.Lighting = value != 0 ? 1 : 0; break;
    case D3DRS_AMBIENT: record_.Ambient = value; break;
    case D3DRS_ZENABLE:
      if (!IsDepthEnable(value)) {
        return Refused(DeviceRule::UnknownDepthMode, "SetRenderState", value);
      }
      // Only switching depth testing on needs a depth buffer; D3DZB_FALSE is accepted on a device
      // without one.
      if (value == D3DZB_TRUE && !hasDepthBuffer_) {
        return Refuse(DeviceRule::NoDepthBuffer, "SetRenderState");
      }
      record_.ZEnable = value;
      break;
    case D3DRS_FILLMODE:
      if (!IsFillMode(value)) return Refused(DeviceRule::UnknownFillMode, "SetRenderState", value);
      record_.FillMode = value;
      break;
    case D3DRS_CULLMODE:
      if (!IsCullMode(value)) return Refused(DeviceRule::UnknownCullMode, "SetRenderState", value);
      record_.CullMode = value;
      break;
    default: return Refused(DeviceRule::UnknownRenderState, "SetRenderState", state);
  }
  StateChanged(DeviceStateGroup::Raster);
  return Ok();
}

Result DeviceRules::SetTextureStageState(DWORD stage, std::int32_t type, DWORD value) {
  constexpr const char* Call = "SetTextureStageState";
  if (stage != 0) return Refused(DeviceRule::UnknownTextureStage, Call, stage);
  // Checked ahead of the value, so an unsupported state is reported as such and its value is not
  // judged as a filter.
  if (type != D3DTSS_MAGFILTER && type != D3DTSS_MINFILTER) {
    return Refused(DeviceRule::UnknownTextureStageState, Call, type);
  }
  if (!IsTextureFilter(value)) return Refused(DeviceRule::UnknownTextureFilter, Call, value);
  switch (type) {
    case D3DTSS_MAGFILTER: record_.MagFilter = value; break;
    // Stands for D3DTSS_MINFILTER alone, because the check above let just two types through. A
    // further type admitted there needs its own case here, or it would overwrite MinFilter.
    default: record_.MinFilter = value; break;
  }
  StateChanged(DeviceStateGroup::Texture);
  return Ok();
}

Result DeviceRules::SetLight(DWORD index, const D3DLIGHT8& light) {
  if (index >= DeviceMaxLights) return Refused(DeviceRule::UnknownLightIndex, "SetLight", index);
  if (!IsLightType(light.Type)) {
    return Refused(DeviceRule::UnknownLightType, "SetLight", light.Type);
  }
  // A point light shines every way; directional and spot lights need a direction.
  const Vec3& d = light.Direction;
  // An exact comparison with zero: a direction of any other length is accepted and recorded as
  // given, without being normalised.
  if (light.Type != D3DLIGHT_POINT && d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) {
    return Refuse(DeviceRule::LightWithoutDirection, "SetLight");
  }
  // Setting a light does not enable it; LightEnabled is kept apart, so a light can be changed
  // while off and switched on later.
  record_.Lights[index] = light;
  StateChanged(DeviceStateGroup::Lights);
  return Ok();
}

// Valid indices are 0 to 7. The light's own values are untouched, so switching it off and on again
// brings back the same light.
Result DeviceRules::LightEnable(DWORD index, BOOL enable) {
  if (index >= DeviceMaxLights) {
    return Refused(DeviceRule::UnknownLightIndex, "LightEnable", index);
  }
  record_.LightEnabled[index] = enable != 0;
  StateChanged(DeviceStateGroup::Lights);
  return Ok();
}

Result DeviceRules::SetTransform(std::int32_t type, const D3DMATRIX& matrix) {
  switch (type) {
    case D3DTS_WORLD:
      record_.World = matrix;
      StateChanged(DeviceStateGroup::World);
      break;
    case D3DTS_VIEW:
      record_.View = matrix;
      StateChanged(DeviceStateGroup::View);
      break;
    case D3DTS_PROJECTION:
      record_.Projection = matrix;
      StateChanged(DeviceStateGroup::Projection);
      break;
    default: return Refused(DeviceRule::UnknownTransform, "SetTransform", type);
  }
  return Ok();
}

Result DeviceRules::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
  if (stage != 0) return Refused(DeviceRule::UnknownTextureStage, "SetTexture", stage);
  std::weak_ptr<DeviceTexture> record;
  if (texture != nullptr) {
    // The cast finds out whether the object derives from DeviceTexture at all; only then can its
    // maker be compared with this device's.
    auto* own = dynamic_cast<DeviceTexture*>(texture);
    // A backend's objects mean something only to the device (the context) that made them.
    if (own == nullptr || own->Maker() != maker_) {
      return Refuse(DeviceRule::ForeignTexture, "SetTexture");
    }
    record = own->weak_from_this();
  }
  // A null texture arrives here with an empty weak pointer and clears the binding. HasTexture is
  // stored separately because an expired weak pointer alone could not tell a texture since
  // released from none having been set.
  record_.Texture = std::move(record);
  record_.HasTexture = texture != nullptr;
  StateChanged(DeviceStateGroup::Texture);
  return Ok();
}

Result DeviceRules::SetMaterial(const D3DMATERIAL8& material) {
  record_.Material = material;
  StateChanged(DeviceStateGroup::Material);
  return Ok();
}

Result DeviceRules::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
  constexpr const char* Call = "SetStreamSource";
  if (stream != 0) return Refused(DeviceRule::UnknownStream, Call, stream);
  std::weak_ptr<DeviceVertexBuffer> record;
  if (buffer != nullptr) {
    // The stride is checked only with a buffer; a null buffer unbinds the stream whatever the
    // stride, and 0 is recorded for it.
    if (stride != PatchVertexStride) return Refused(DeviceRule::UnknownStride, Call, stride);
    auto* own = dynamic_cast<DeviceVertexBuffer*>(buffer);
    if (own == nullptr || own->Maker() != maker_) {
      return Refuse(DeviceRule::ForeignVertexBuffer, Call);
    }
    record = own->weak_from_this();
  }
  // No StateChanged here either: the backend receives the buffer as an argument of DrawChecked at
  // each draw.
  record_.Stream = std::move(record);
  record_.Stride = buffer != nullptr ? stride : 0;
  return Ok();
}

// Clearing is allowed inside and outside a scene, so inScene_ is not consulted. The depth value is
// checked even when the flags do not ask for a depth clear.
Result DeviceRules::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD /*stencil*/) {
  if (count > 0 && rects == nullptr) {
    return Refuse(DeviceRule::RectangleCountWithoutRectangles, "Clear");
  }
  // Any other bit is refused, D3DCLEAR_STENCIL included, which is why the stencil argument goes
  // unused.
  if ((flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) != 0) {
    return Refused(DeviceRule::UnknownClearFlags, "Clear", flags);
  }
  if ((flags & D3DCLEAR_ZBUFFER) != 0 && !hasDepthBuffer_) {
    return Refuse(DeviceRule::NoDepthBuffer, "Clear");
  }
  // Written so that a NaN, which compares false with everything, is refused too.
  if (!(z >= 0.0f && z <= 1.0f)) return Refuse(DeviceRule::DepthOutsideRange, "Clear");
  return ClearChecked(count, rects, flags, color, z);
}

Result DeviceRules::BeginScene() {
  if (inScene_) return Refuse(DeviceRule::SceneAlreadyBegun, "BeginScene");
  // Set before the hook runs, so a draw made from within SceneBegun already counts as inside the
  // scene.
  inScene_ = true;
  SceneBegun();
  return Ok();
}

Result DeviceRules::EndScene() {
  if (!inScene_) return Refuse(DeviceRule::NoSceneBegun, "EndScene");
  inScene_ = false;
  return Ok();
}

// Checks run from scene to format, primitive type, buffer and range, and the first that fails
// names the refusal. The backend is reached only when all hold and there is something to draw.
Result DeviceRules::DrawPrimitive(std::int32_t primitiveType, UINT startVertex,
                                  UINT primitiveCount) {
  constexpr const char* Call = "DrawPrimitive";
  if (!inScene_) return Refuse(DeviceRule::DrawOutsideScene, Call);
  if (record_.VertexFormat == 0) return Refuse(DeviceRule::NoVertexFormatSet, Call);
  std::uint64_t vertexCount = 0;
  if (!VerticesRead(primitiveType, primitiveCount, vertexCount)) {
    return Refused(DeviceRule::UnknownPrimitiveType, Call, primitiveType);
  }
  // The locked pointer keeps the buffer alive until the draw returns. A buffer released since
  // SetStreamSource gives null and is refused like a stream that was never set.
  const std::shared_ptr<DeviceVertexBuffer> buffer = record_.Stream.lock();
  if (buffer == nullptr) return Refuse(DeviceRule::NoVertexBufferBound, Call);
  if (buffer->IsLocked()) return Refuse(DeviceRule::VertexBufferLocked, Call);
  // Whole vertices only: with a stride of 32, a buffer of 100 bytes has 3. The division follows
  // the null check because an unbound stream records a stride of 0.
  const std::uint64_t available = buffer->Length() / record_.Stride;
  // The sum is 64-bit and cannot wrap. Two triangles from vertex 2 read 6 vertices and end at 8;
  // with 6 in the buffer the detail reads "(2 to 8, 6 in it)".
  if (startVertex + vertexCount > available) {
    return Refuse(DeviceRule::DrawBeyondBuffer, Call,
                  "(" + std::to_string(startVertex) + " to " +
                      std::to_string(startVertex + vertexCount) + ", " + std::to_string(available) +
                      " in it)");
  }
  // Comes after the range check, so an empty draw still fails if it starts beyond the buffer, and
  // otherwise succeeds without reaching the backend, which is promised more than 0 vertices.
  if (vertexCount == 0) return Ok();
  return DrawChecked(*buffer, primitiveType, startVertex, primitiveCount, vertexCount);
}

Result DeviceRules::Present(const RECT* source, const RECT* destination, HWND windowOverride,
                            const void* dirtyRegion) {
  // All four must be null, since PresentChecked takes no arguments and could not honour a part of
  // the picture or another window.
  if (source != nullptr || destination != nullptr || windowOverride != nullptr ||
      dirtyRegion != nullptr) {
    return Refuse(DeviceRule::PartialPresent, "Present");
  }
  if (inScene_) return Refuse(DeviceRule::PresentInsideScene, "Present");
  return PresentChecked();
}

Result DeviceRules::Reset(D3DPRESENT_PARAMETERS& parameters) {
  constexpr const char* Call = "Reset";
  if (inScene_) return Refuse(DeviceRule::ResetInsideScene, Call);
  if (Result checked = CheckPresentParameters(parameters, Call); checked.Failed()) return checked;
  // The flag is reduced to true or false before comparing, so any non-zero value counts as asking
  // for a depth buffer. hasDepthBuffer_ is fixed at construction, and the checks in SetRenderState
  // and Clear rely on it staying true to the device.
  if ((parameters.EnableAutoDepthStencil != 0) != hasDepthBuffer_) {
    return Refuse(DeviceRule::DepthBufferChanged, Call);
  }
  return ResetChecked(parameters);
}

Result DeviceRules::CreateVertexBuffer(UINT length, DWORD usage, DWORD vertexFormat,
                                       std::int32_t pool,
                                       std::shared_ptr<IDirect3DVertexBuffer8>& buffer) {
  // Usage bits: WRITEONLY, SOFTWAREPROCESSING, DONOTCLIP, POINTS, RTPATCHES, NPATCHES, DYNAMIC.
  constexpr DWORD KnownUsage = 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200;
  constexpr const char* Call = "CreateVertexBuffer";
  if ((usage & ~KnownUsage) != 0) return Refused(DeviceRule::UnknownBufferUsage, Call, usage);
  // Format 0 is accepted as a buffer that states no format. Usage, format and pool are only
  // checked: the backend is given just the length.
  if (vertexFormat != 0 && vertexFormat != PatchVertexFormat) {
    return Refused(DeviceRule::UnknownVertexFormat, Call, vertexFormat);
  }
  if (!IsVertexBufferPool(pool)) return Refused(DeviceRule::UnknownPool, Call, pool);
  if (length == 0) return Refuse(DeviceRule::EmptyVertexBuffer, Call);
  return CreateVertexBufferChecked(length, buffer);
}
