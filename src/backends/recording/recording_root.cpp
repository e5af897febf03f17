// The root, Direct3D and D3DX objects of the recording double: device types and their caps,
// device creation, font and texture creation as configured, and the error string.
// The device itself is in recording_objects.cpp.
#include "backends/recording/recording_objects.h"

#include <utility>

namespace hillmesh {

namespace {

// Builds the object tree of the recording double: the root makes the Direct3D and D3DX objects,
// Direct3D makes devices, and D3DX makes fonts and textures. Each gets a share of the same world,
// whose settings decide which device types exist and which fonts and textures can be made. Calls
// run between Begin and Finish, mostly through the shared rules, which leave the backend's part to
// the private Checked overrides; the root's calls and texture creation do the work themselves.
std::string Num(long long value) { return std::to_string(value); }

class RecordingDirect3D final : public Direct3DRules, public RecordingObject {
 public:
  explicit RecordingDirect3D(std::shared_ptr<RecordingWorld> world)
      : RecordingObject(std::move(world), &LiveObjects::Direct3D) {}

  Result GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE& mode) override {
    RecordingWorld& world = World();
    if (auto planned = world.Begin("GetAdapterDisplayMode", Num(adapter))) return *planned;
    return world.Finish(Direct3DRules::GetAdapterDisplayMode(adapter, mode));
  }

  Result GetDeviceCaps(UINT adapter, std::int32_t deviceType, D3DCAPS8& caps) override {
    RecordingWorld& world = World();
    if (auto planned = world.Begin("GetDeviceCaps", Num(adapter) + ", " + Num(deviceType))) {
      return *planned;
    }
    return world.Finish(Direct3DRules::GetDeviceCaps(adapter, deviceType, caps));
  }

  Result CreateDevice(UINT adapter, std::int32_t deviceType, HWND focusWindow, DWORD behaviourFlags,
                      D3DPRESENT_PARAMETERS& parameters,
                      std::shared_ptr<IDirect3DDevice8>& device) override {
    RecordingWorld& world = World();
    if (auto planned = world.Begin(
            "CreateDevice", Num(adapter) + ", " + Num(deviceType) + ", " + Num(behaviourFlags))) {
      return *planned;
    }
    // Stored after the plan check but before the rules, so a request the rules refuse is kept,
    // while a planned failure leaves the earlier request in place.
    world.LastRequest = DeviceRequest{adapter, deviceType, focusWindow, behaviourFlags, parameters};
    return world.Finish(Direct3DRules::CreateDevice(adapter, deviceType, focusWindow,
                                                    behaviourFlags, parameters, device));
  }

 private:
  Result GetAdapterDisplayModeChecked(D3DDISPLAYMODE& mode) override {
    mode = World().DisplayMode;
    return Ok();
  }

  Result GetDeviceCapsChecked(std::int32_t deviceType, D3DCAPS8& caps) override {
    RecordingWorld& world = World();
    if (Missing(deviceType)) return Fail(D3DERR_INVALIDDEVICE);
    // Clears everything first, so capabilities not set below read as zero whatever the caller
    // passed in.
    caps = D3DCAPS8{};
    caps.DeviceType = deviceType;
    caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps.DevCaps = deviceType == D3DDEVTYPE_HAL ? world.HalDevCaps : world.RefDevCaps;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxPrimitiveCount = 0xFFFFF;
    return Ok();
  }

  Result CreateDeviceChecked(std::int32_t deviceType, HWND /*deviceWindow*/,
                             DWORD /*behaviourFlags*/, D3DPRESENT_PARAMETERS& parameters,
                             std::shared_ptr<IDirect3DDevice8>& device) override {
    if (Missing(deviceType)) {
      return Fail(D3DERR_NOTAVAILABLE, "CreateDevice: the device type is missing");
    }
    // EnableAutoDepthStencil is an integer flag, so any non-zero value counts as a depth buffer.
    // The device registers itself in the world as it is built.
    device = std::make_shared<RecordingDevice>(WorldRef(), parameters.EnableAutoDepthStencil != 0);
    return Ok();
  }

  // Two switches serve all types: HAL has its own, and everything else follows RefMissing.
  bool Missing(std::int32_t deviceType) {
    return deviceType == D3DDEVTYPE_HAL ? World().HalMissing : World().RefMissing;
  }
};

class RecordingD3DX final : public D3DXRules, public RecordingObject {
 public:
  explicit RecordingD3DX(std::shared_ptr<RecordingWorld> world)
      : RecordingObject(std::move(world), &LiveObjects::D3DX) {}

  Result CreateFont(IDirect3DDevice8& device, const FontHandle& font,
                    std::shared_ptr<ID3DXFont>& out) override {
    RecordingWorld& world = World();
    if (auto planned = world.Begin("CreateFont", font.File + ", " + Num(font.PixelHeight))) {
      return *planned;
    }
    return world.Finish(D3DXRules::CreateFont(device, font, out));
  }

  // Does its own checks instead of calling the base, so each way out after Begin's plan check must
  // go through Finish to store its code. The path is only looked up, never opened, and out is left
  // alone on failure.
  Result CreateTextureFromFile(IDirect3DDevice8& device, const std::string& path,
                               std::shared_ptr<IDirect3DTexture8>& out) override {
    RecordingWorld& world = World();
    if (auto planned = world.Begin("CreateTextureFromFile", path)) return *planned;
    if (dynamic_cast<RecordingDevice*>(&device) == nullptr) {
      return world.Finish(
          Fail(D3DERR_INVALIDCALL, "CreateTextureFromFile: not a recording device"));
    }
    // AnyTexture is the fallback and an exact path entry overrides it. With AnyTexture 64 by 64
    // and an entry for a.bmp of 256 by 128, a.bmp gives 256 by 128 and b.bmp gives 64 by 64;
    // without AnyTexture, b.bmp is not found.
    std::optional<TextureConfig> texture = world.AnyTexture;
    if (auto file = world.TextureFiles.find(path); file != world.TextureFiles.end()) {
      texture = file->second;
    }
    if (!texture) return world.Finish(Fail(D3DERR_NOTFOUND, path + ": file not found"));
    out = std::make_shared<RecordingTexture>(WorldRef(), texture->Width, texture->Height);
    return world.Finish(Ok());
  }

  Result GetErrorString(HRESULT code, std::string& out) override {
    RecordingWorld& world = World();
    // The cast shows a negative HRESULT as eight hex digits, as in 0x80004005 for E_FAIL.
    if (auto planned = world.Begin("GetErrorString", FormatHex(static_cast<DWORD>(code)))) {
      return *planned;
    }
    // Applies to each call as long as it is set, unlike a plan, which picks calls by their count.
    if (world.ErrorStringFailure) return world.Finish(*world.ErrorStringFailure);
    return world.Finish(ID3DX8::GetErrorString(code, out));
  }

 private:
  Result CreateFontChecked(IDirect3DDevice8& device, const FontHandle& font,
                           std::shared_ptr<ID3DXFont>& out) override {
    // The device check comes before FontFailure, so a foreign device gets D3DERR_INVALIDCALL even
    // when a font failure is configured.
    if (dynamic_cast<RecordingDevice*>(&device) == nullptr) {
      return Fail(D3DERR_INVALIDCALL, "CreateFont: not a recording device");
    }
    if (const auto& failure = World().FontFailure) return *failure;
    out = std::make_shared<RecordingFont>(WorldRef(), font);
    return Ok();
  }
};

class RecordingDirectX final : public IDirectX8, public RecordingObject {
 public:
  explicit RecordingDirectX(std::shared_ptr<RecordingWorld> world)
      : RecordingObject(std::move(world), &LiveObjects::DirectX) {}

  Result Direct3DCreate8(std::shared_ptr<IDirect3D8>& out) override {
    RecordingWorld& world = World();
    if (auto planned = world.Begin("Direct3DCreate8", {})) return *planned;
    out = std::make_shared<RecordingDirect3D>(WorldRef());
    return world.Finish(Ok());
  }

  Result CreateD3DX(std::shared_ptr<ID3DX8>& out) override {
    RecordingWorld& world = World();
    if (auto planned = world.Begin("CreateD3DX", {})) return *planned;
    out = std::make_shared<RecordingD3DX>(WorldRef());
    return world.Finish(Ok());
  }
};

}  // namespace

// The root takes over the pointer passed in and the objects made below it share it, so the world
// lives at least as long as any of them.
std::shared_ptr<IDirectX8> MakeRecordingDirectX(std::shared_ptr<RecordingWorld> world) {
  return std::make_shared<RecordingDirectX>(std::move(world));
}

}  // namespace hillmesh
