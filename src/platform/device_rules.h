// The rules every graphics backend's device follows, written once: scene order, the values each
// Set* call accepts, the checks of a draw against the bound vertex buffer, of a clear and of a
// present, and the record of every value set. A backend derives from DeviceRules and supplies
// the few operations below (draw, clear, present, make a buffer, and when to apply the record);
// it checks nothing the rules check. Each refusal names its rule (device_rule_items.h); the
// root object's and the font's rules are in direct3d_rules.h. Nothing here draws or calls a
// graphics library.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/d3d8.h"
#include "platform/device_resources.h"

inline constexpr DWORD DeviceMaxLights = 8;

// Every value the program can set, as it was last set; a new device's defaults.
struct DeviceRecord {
  DWORD VertexFormat = 0;  // 0: none set yet
  BOOL Lighting = 1;
  D3DCOLOR Ambient = 0;
  DWORD ZEnable = D3DZB_FALSE;  // D3DZB_TRUE on a device with a depth buffer
  DWORD FillMode = D3DFILL_SOLID;
  DWORD CullMode = D3DCULL_CCW;
  DWORD MagFilter = D3DTEXF_POINT;  // stage 0; applies to whatever texture is bound
  DWORD MinFilter = D3DTEXF_POINT;
  D3DMATRIX World{};  // identity
  D3DMATRIX View{};
  D3DMATRIX Projection{};
  std::array<D3DLIGHT8, DeviceMaxLights> Lights{};  // a white directional light along +z
  std::array<bool, DeviceMaxLights> LightEnabled{};
  D3DMATERIAL8 Material{};
  // Not owners: a released object is simply gone from the record.
  std::weak_ptr<DeviceTexture> Texture;
  bool HasTexture = false;  // a texture was set, whether or not it is still alive
  std::weak_ptr<DeviceVertexBuffer> Stream;
  UINT Stride = 0;  // bytes
};

// What a Set* call changed, for a backend that applies the record in groups.
enum class DeviceStateGroup {
  Raster,   // lighting, ambient, depth, fill, cull
  Texture,  // the texture and its filters
  Lights,
  World,
  View,
  Projection,
  Material,
};

// The calls are virtual so that a recording double can wrap each one; a drawing backend leaves
// them alone.
class DeviceRules : public IDirect3DDevice8 {
 public:
  DeviceRules(const DeviceRules&) = delete;
  DeviceRules& operator=(const DeviceRules&) = delete;

  Result SetVertexShader(DWORD vertexFormat) override;
  Result SetRenderState(std::int32_t state, DWORD value) override;
  Result SetTextureStageState(DWORD stage, std::int32_t type, DWORD value) override;
  Result SetLight(DWORD index, const D3DLIGHT8& light) override;
  Result LightEnable(DWORD index, BOOL enable) override;
  Result SetTransform(std::int32_t type, const D3DMATRIX& matrix) override;
  Result SetTexture(DWORD stage, IDirect3DTexture8* texture) override;
  Result SetMaterial(const D3DMATERIAL8& material) override;
  Result SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
  Result Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
               DWORD stencil) override;
  Result BeginScene() override;
  Result EndScene() override;
  Result DrawPrimitive(std::int32_t primitiveType, UINT startVertex, UINT primitiveCount) override;
  Result Present(const RECT* source, const RECT* destination, HWND windowOverride,
                 const void* dirtyRegion) override;
  Result CreateVertexBuffer(UINT length, DWORD usage, DWORD vertexFormat, std::int32_t pool,
                            std::shared_ptr<IDirect3DVertexBuffer8>& buffer) override;
  Result Reset(D3DPRESENT_PARAMETERS& parameters) override;

  const DeviceRecord& Recorded() const { return record_; }
  bool HasDepthBuffer() const { return hasDepthBuffer_; }

 protected:
  // `maker` is what the backend stamps on the buffers and textures it makes for this device;
  // a buffer or texture with another maker is refused.
  DeviceRules(const void* maker, bool hasDepthBuffer);
  ~DeviceRules() override = default;

 private:
  // The backend's operations, each called only once the rules hold.
  // A Set* call changed the record.
  virtual void StateChanged(DeviceStateGroup /*group*/) {}
  // A scene began.
  virtual void SceneBegun() {}
  // Draws `vertexCount` (more than 0) vertices of the stream's `buffer` from `startVertex`,
  // none beyond its end, with the recorded state; the buffer is not locked.
  virtual Result DrawChecked(DeviceVertexBuffer& buffer, std::int32_t primitiveType,
                             UINT startVertex, UINT primitiveCount, std::uint64_t vertexCount) = 0;
  // `flags` are D3DCLEAR_TARGET and D3DCLEAR_ZBUFFER (the latter only with a depth buffer),
  // `z` within 0 to 1, `count` rectangles at `rects` (0: the whole back buffer).
  virtual Result ClearChecked(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                              float z) = 0;
  // The whole back buffer into the device window, outside a scene.
  virtual Result PresentChecked() = 0;
  // A buffer of `length` (more than 0) bytes whose maker is this device's.
  virtual Result CreateVertexBufferChecked(UINT length,
                                           std::shared_ptr<IDirect3DVertexBuffer8>& buffer) = 0;
  // A new back buffer of the parameters' size (0: the window's, written back), outside a
  // scene, the depth buffer as it was; the record stays and is applied as it is.
  virtual Result ResetChecked(D3DPRESENT_PARAMETERS& parameters) = 0;

  const void* maker_;
  bool hasDepthBuffer_;
  bool inScene_ = false;
  DeviceRecord record_;
};
