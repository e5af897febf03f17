// The root objects of the OpenGL backend: the DirectX 8 root, the Direct3D 8 object (display
// mode, capabilities, device creation on a window system's GL surface) and the D3DX object
// (font, texture). The calls' rules are the layer's (platform/direct3d_rules.h); device state
// lives in gl_device.cpp, the test hooks in gl_test_hooks.cpp.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backends/gl/gl_context.h"
#include "backends/gl/gl_device.h"
#include "backends/gl/gl_direct3d.h"
#include "backends/gl/gl_font.h"
#include "backends/gl/gl_resources.h"
#include "backends/texture_file/texture_file.h"
#include "platform/direct3d_rules.h"
#include "records/patch_vertex.h"

namespace hillmesh {

namespace {

std::int32_t FormatOf(std::int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
    case 16: return D3DFMT_R5G6B5;
    case 24:
    case 32: return D3DFMT_X8R8G8B8;
    default: return D3DFMT_UNKNOWN;
  }
}

// What a context on this display offers, read once.
struct HalProbe {
  Result Outcome;
  std::string Renderer;
  std::int32_t MaxTextureSize = 0;
};

HalProbe FromContext(const GlContext& context) {
  return HalProbe{Ok(), context.Renderer, context.MaxTextureSize};
}

// The surface's reason why it has no OpenGL, under the name of the call that needed it.
Result NoOpenGl(const Result& why, HRESULT code, const char* call) {
  return Fail(code, std::string(call) + ": " + why.Description);
}

class GlDirect3D final : public Direct3DRules {
 public:
  GlDirect3D(GlSurface* surface, HWND deviceWindow)
      : deviceSurface_(surface), deviceWindow_(deviceWindow) {}

 private:
  Result GetAdapterDisplayModeChecked(D3DDISPLAYMODE& mode) override {
    if (deviceSurface_ == nullptr) {
      return Fail(D3DERR_NOTAVAILABLE, "GetAdapterDisplayMode: no window to find the display by");
    }
    SurfaceDisplayMode desktop;
    if (const Result read = deviceSurface_->DesktopDisplayMode(desktop); read.Failed()) {
      return Fail(D3DERR_NOTAVAILABLE, "no desktop display mode: " + read.Description);
    }
    mode.Width = static_cast<UINT>(std::max(0, desktop.Width));
    mode.Height = static_cast<UINT>(std::max(0, desktop.Height));
    mode.RefreshRate = static_cast<UINT>(std::max(0, desktop.RefreshRate));
    mode.Format = FormatOf(desktop.BitsPerPixel);
    return Ok();
  }

  Result GetDeviceCapsChecked(std::int32_t deviceType, D3DCAPS8& caps) override {
    D3DCAPS8 filled{};
    filled.DeviceType = deviceType;
    filled.AdapterOrdinal = D3DADAPTER_DEFAULT;
    filled.PresentationIntervals = 0x80000000u | 1u;  // immediate, one
    switch (deviceType) {
      case D3DDEVTYPE_HAL: {
        const HalProbe& hal = Hal();
        if (hal.Outcome.Failed()) return hal.Outcome;
        filled.DevCaps = IsSoftwareRenderer(hal.Renderer) ? 0 : D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        filled.MaxTextureWidth = static_cast<DWORD>(std::min(TextureMaxSide, hal.MaxTextureSize));
        break;
      }
      default:  // D3DDEVTYPE_REF
        // A capability record only: CreateDevice never gives a reference device.
        filled.MaxTextureWidth = static_cast<DWORD>(TextureMaxSide);
        break;
    }
    filled.MaxTextureHeight = filled.MaxTextureWidth;
    filled.MaxPrimitiveCount = GlMaxVertexBufferBytes / BytesPerTriangle;
    caps = filled;
    return Ok();
  }

  Result CreateDeviceChecked(std::int32_t deviceType, HWND deviceWindow, DWORD /*behaviourFlags*/,
                             D3DPRESENT_PARAMETERS& parameters,
                             std::shared_ptr<IDirect3DDevice8>& device) override {
    if (deviceType == D3DDEVTYPE_REF) {
      return Fail(D3DERR_NOTAVAILABLE, "CreateDevice: no reference device is provided");
    }
    if (deviceSurface_ == nullptr || deviceWindow != deviceWindow_) {
      return Fail(D3DERR_INVALIDCALL, "CreateDevice: not the window this device's surface is on");
    }
    const bool depth = parameters.EnableAutoDepthStencil != 0;
    GlSurface* surface = deviceSurface_;
    if (const Result available = surface->OpenGlAvailable(); available.Failed()) {
      return NoOpenGl(available, D3DERR_NOTAVAILABLE, "CreateDevice");
    }
    // The capability query's context, when it was made on this surface.
    std::shared_ptr<GlContext> context;
    if (spare_ != nullptr && spare_->Surface == surface) {
      context = std::move(spare_);
      context->MakeCurrent();
    } else {
      context = std::make_shared<GlContext>();
      Result created = CreateGlContext(*surface, *context);
      if (created.Failed()) return created;
    }
    if (!hal_) hal_ = FromContext(*context);
    if (depth && surface->DepthBits() < 16) {
      // The window's visual decides; without a depth buffer the depth test would do nothing.
      return Fail(D3DERR_NOTAVAILABLE, "CreateDevice: the window has no 16-bit depth buffer");
    }
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0) {
      const ClientSize drawable = surface->DrawableSize();
      if (parameters.BackBufferWidth == 0)
        parameters.BackBufferWidth = static_cast<UINT>(std::max(1, drawable.Width));
      if (parameters.BackBufferHeight == 0)
        parameters.BackBufferHeight = static_cast<UINT>(std::max(1, drawable.Height));
    }
    parameters.BackBufferCount = 1;
    // Vsync where the driver offers it; where it refuses, or accepts and does not wait, the
    // device keeps to the display's refresh rate itself.
    const bool retrace = parameters.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC;
    const bool intervalHeld = surface->SetSwapInterval(retrace ? 1 : 0).Succeeded();
    SurfaceDisplayMode shown;
    const std::int32_t refreshHz =
        surface->DesktopDisplayMode(shown).Succeeded() ? shown.RefreshRate : 0;
    device = std::make_shared<GlDevice>(std::move(context), parameters.BackBufferWidth,
                                        parameters.BackBufferHeight, depth,
                                        MakePresentPacing(retrace, intervalHeld, refreshHz));
    return Ok();
  }

  const HalProbe& Hal() {
    if (!hal_) {
      if (deviceSurface_ == nullptr) {
        hal_ = HalProbe{
            Fail(D3DERR_INVALIDDEVICE, "GetDeviceCaps: no window to ask for OpenGL"), {}, 0};
      } else if (const Result available = deviceSurface_->OpenGlAvailable(); available.Failed()) {
        hal_ = HalProbe{NoOpenGl(available, D3DERR_INVALIDDEVICE, "GetDeviceCaps"), {}, 0};
      } else {
        auto context = std::make_shared<GlContext>();
        const Result created = CreateGlContext(*deviceSurface_, *context);
        if (created.Failed()) {
          hal_ = HalProbe{Fail(D3DERR_INVALIDDEVICE, created.Description), {}, 0};
        } else {
          hal_ = FromContext(*context);
          spare_ = std::move(context);
        }
      }
    }
    return *hal_;
  }

  GlSurface* deviceSurface_ = nullptr;
  HWND deviceWindow_ = nullptr;  // compared, never reached through
  std::optional<HalProbe> hal_;
  // Made by the capability query on the device surface, until CreateDevice takes it.
  std::shared_ptr<GlContext> spare_;
};

class GlD3DX final : public D3DXRules {
 public:
  GlD3DX() = default;

  Result CreateFontChecked(IDirect3DDevice8& device, const FontHandle& font,
                           std::shared_ptr<ID3DXFont>& out) override {
    GlDevice* gl = dynamic_cast<GlDevice*>(&device);
    if (gl == nullptr) return Invalid("CreateFont: not an OpenGL device");
    return CreateGlFont(*gl, font, out);
  }

  Result CreateTextureFromFile(IDirect3DDevice8& device, const std::string& path,
                               std::shared_ptr<IDirect3DTexture8>& out) override {
    GlDevice* gl = dynamic_cast<GlDevice*>(&device);
    if (gl == nullptr) return Invalid("CreateTextureFromFile: not an OpenGL device");
    const std::int32_t maxDimension = std::min(TextureMaxSide, gl->Context()->MaxTextureSize);
    TextureImage image;
    Result loaded = LoadTextureFile(path, maxDimension, image);
    if (loaded.Failed()) return loaded;
    // The reader's failures name the file; the upload's are named for it here.
    Result uploaded = CreateGlTexture(gl->Context(), image, out);
    if (uploaded.Failed()) uploaded.Description = path + ": " + uploaded.Description;
    return uploaded;
  }
};

class GlDirectX final : public IDirectX8 {
 public:
  GlDirectX(GlSurface* surface, HWND deviceWindow)
      : surface_(surface), deviceWindow_(deviceWindow) {}
  Result Direct3DCreate8(std::shared_ptr<IDirect3D8>& out) override {
    out = std::make_shared<GlDirect3D>(surface_, deviceWindow_);
    return Ok();
  }
  Result CreateD3DX(std::shared_ptr<ID3DX8>& out) override {
    out = std::make_shared<GlD3DX>();
    return Ok();
  }

 private:
  GlSurface* surface_;
  HWND deviceWindow_;
};
}  // namespace

Result CreateOpenGLDirectX(std::shared_ptr<IDirectX8>& out) {
  out = std::make_shared<GlDirectX>(nullptr, nullptr);
  return Ok();
}

Result CreateOpenGLDirectXOnWindow(GlSurface& surface, HWND deviceWindow,
                                   std::shared_ptr<IDirectX8>& out) {
  out = std::make_shared<GlDirectX>(&surface, deviceWindow);
  return Ok();
}

}  // namespace hillmesh
