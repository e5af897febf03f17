// The recording implementations of the graphics interfaces. Each call is recorded in its world,
// planned failures are returned before anything else, and the rest goes through the device rules
// (platform/device_rules.h) as on any backend; nothing is drawn. Internal to the double; tests
// use RecordingGraphics.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/recording/recording_world.h"
#include "platform/device_resources.h"
#include "platform/device_rules.h"
#include "platform/direct3d_rules.h"

namespace hillmesh {

// Combines the shared rule classes with RecordingObject, which gives each buffer, texture, font
// and device its id and a share in one RecordingWorld. Calls enter through the public overrides.
// The private ones receive only the arguments that still matter at the later stage, and outside
// code can reach them only through the rule bases.
class RecordingVertexBuffer final : public DeviceVertexBuffer, public RecordingObject {
 public:
  RecordingVertexBuffer(std::shared_ptr<RecordingWorld> world, UINT length);
  Result Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
  Result Unlock() override;

 private:
  Result Upload(UINT offset, UINT size) override;
};

class RecordingTexture final : public DeviceTexture, public RecordingObject {
 public:
  // Overrides no texture method, so calls on the texture run DeviceTexture's code as it stands.
  RecordingTexture(std::shared_ptr<RecordingWorld> world, UINT width, UINT height);
};

class RecordingFont final : public FontRules, public RecordingObject {
 public:
  RecordingFont(std::shared_ptr<RecordingWorld> world, FontHandle handle);
  Result DrawText(D3DCOLOR color, std::string_view text, const RECT& rect, DWORD format) override;

  // Refers to the font's own member, so copy the handle if it must outlast the font.
  const FontHandle& Handle() const { return handle_; }

 private:
  Result DrawTextChecked(D3DCOLOR color, std::string_view text, const RECT& rect) override;

  FontHandle handle_;
};

class RecordingDevice final : public DeviceRules, public RecordingObject {
 public:
  RecordingDevice(std::shared_ptr<RecordingWorld> world, bool hasDepthBuffer);
  // The world holds only a raw pointer to the device and may outlive it, so that pointer must not
  // be left behind. This destructor's body runs before either base is destroyed, so the device's
  // record and World() can both still be used in it.
  ~RecordingDevice() override;
  RecordingDevice(const RecordingDevice&) = delete;
  RecordingDevice& operator=(const RecordingDevice&) = delete;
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

 private:
  // vertexCount has 64 bits because a count derived from a 32-bit primitiveCount can outgrow UINT:
  // 2,000,000,000 separate triangles take 6,000,000,000 vertices, above the limit of
  // 4,294,967,295.
  Result DrawChecked(DeviceVertexBuffer& buffer, std::int32_t primitiveType, UINT startVertex,
                     UINT primitiveCount, std::uint64_t vertexCount) override;
  Result ClearChecked(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                      float z) override;
  Result PresentChecked() override;
  // Usage, vertex format and pool are not passed on, so a rule about them has to be applied before
  // this step.
  Result CreateVertexBufferChecked(UINT length,
                                   std::shared_ptr<IDirect3DVertexBuffer8>& buffer) override;
  Result ResetChecked(D3DPRESENT_PARAMETERS& parameters) override;
};

}  // namespace hillmesh
