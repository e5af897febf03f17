// The root objects of the OpenGL backend: the DirectX 8 root, the Direct3D 8 object (display
// mode, capabilities, device creation on an SDL window) and the D3DX object (font, texture).
// Device state lives in gl_device.cpp, the test hooks in gl_test_hooks.cpp.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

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
#include "records/patch_vertex.h"

namespace {
Result Invalid(const std::string& what) { return Fail(D3DERR_INVALIDCALL, what); }

std::int32_t FormatOf(std::uint32_t sdlFormat) {
  switch (SDL_BITSPERPIXEL(sdlFormat)) {
    case 15:
    case 16: return D3DFMT_R5G6B5;
    case 24:
    case 32: return D3DFMT_X8R8G8B8;
    default: return D3DFMT_UNKNOWN;
  }
}

bool IsBackBufferFormat(std::int32_t format) {
  switch (format) {
    case D3DFMT_UNKNOWN:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5: return true;
    default: return false;
  }
}

bool IsSwapEffect(std::int32_t effect) {
  switch (effect) {
    case D3DSWAPEFFECT_DISCARD:
    case D3DSWAPEFFECT_FLIP:
    case D3DSWAPEFFECT_COPY:
    case D3DSWAPEFFECT_COPY_VSYNC: return true;
    default: return false;
  }
}

// What a context on this display offers, read once through a hidden window.
struct HalProbe {
  Result Outcome;
  std::string Renderer;
  std::int32_t MaxTextureSize = 0;
};

HalProbe FromContext(const GlContext& context) {
  return HalProbe{Ok(), context.Renderer, context.MaxTextureSize};
}

// Why a window has no OpenGL: the X server offers no GLX, or the window was made without it.
Result NoOpenGlWindow(SDL_Window* window, HRESULT code, const char* call) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      !XQueryExtension(info.info.x11.display, "GLX", &opcode, &event, &error)) {
    return Fail(code, std::string(call) +
                          ": no OpenGL on this display (the X server has no GLX extension)");
  }
  return Fail(code == D3DERR_INVALIDDEVICE ? code : D3DERR_INVALIDCALL,
              std::string(call) + ": the window was not made for OpenGL");
}

HalProbe ProbeHal() {
  HalProbe probe;
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    probe.Outcome = Fail(D3DERR_INVALIDDEVICE, std::string("no OpenGL window: ") + SDL_GetError());
    return probe;
  }
  {
    GlContext context;
    const Result created = CreateGlContext(window, context);
    if (created.Failed()) {
      probe.Outcome = Fail(D3DERR_INVALIDDEVICE, created.Description);
    } else {
      probe.Renderer = context.Renderer;
      probe.MaxTextureSize = context.MaxTextureSize;
    }
  }
  SDL_DestroyWindow(window);
  if (previousContext != nullptr) SDL_GL_MakeCurrent(previousWindow, previousContext);
  return probe;
}

class GlDirect3D final : public IDirect3D8 {
 public:
  explicit GlDirect3D(HWND deviceWindow) : deviceWindow_(static_cast<SDL_Window*>(deviceWindow)) {
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoStarted_) videoError_ = SDL_GetError();
  }
  GlDirect3D(const GlDirect3D&) = delete;
  GlDirect3D& operator=(const GlDirect3D&) = delete;
  ~GlDirect3D() override {
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Result GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE& mode) override {
    if (adapter != D3DADAPTER_DEFAULT) return Invalid("GetAdapterDisplayMode: no adapter " + std::to_string(adapter));
    if (!videoStarted_) return Fail(D3DERR_NOTAVAILABLE, "no display: " + videoError_);
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
      return Fail(D3DERR_NOTAVAILABLE, std::string("no desktop display mode: ") + SDL_GetError());
    }
    mode.Width = static_cast<UINT>(desktop.w);
    mode.Height = static_cast<UINT>(desktop.h);
    mode.RefreshRate = static_cast<UINT>(std::max(0, desktop.refresh_rate));
    mode.Format = FormatOf(desktop.format);
    return Ok();
  }

  Result GetDeviceCaps(UINT adapter, std::int32_t deviceType, D3DCAPS8& caps) override {
    if (adapter != D3DADAPTER_DEFAULT) return Invalid("GetDeviceCaps: no adapter " + std::to_string(adapter));
    D3DCAPS8 filled{};
    filled.DeviceType = deviceType;
    filled.AdapterOrdinal = adapter;
    filled.PresentationIntervals = 0x80000000u | 1u;  // immediate, one
    switch (deviceType) {
      case D3DDEVTYPE_HAL: {
        const HalProbe& hal = Hal();
        if (hal.Outcome.Failed()) return hal.Outcome;
        filled.DevCaps = IsSoftwareRenderer(hal.Renderer) ? 0 : D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        filled.MaxTextureWidth = static_cast<DWORD>(std::min(TextureMaxSide, hal.MaxTextureSize));
        break;
      }
      case D3DDEVTYPE_REF:
        // A capability record only: CreateDevice never gives a reference device.
        filled.MaxTextureWidth = static_cast<DWORD>(TextureMaxSide);
        break;
      default: return Invalid("GetDeviceCaps: unknown device type " + std::to_string(deviceType));
    }
    filled.MaxTextureHeight = filled.MaxTextureWidth;
    filled.MaxPrimitiveCount = GlMaxVertexBufferBytes / BytesPerTriangle;
    caps = filled;
    return Ok();
  }

  Result CreateDevice(UINT adapter, std::int32_t deviceType, HWND focusWindow,
                      DWORD behaviourFlags, D3DPRESENT_PARAMETERS& parameters,
                      std::shared_ptr<IDirect3DDevice8>& device) override {
    if (adapter != D3DADAPTER_DEFAULT) return Invalid("CreateDevice: no adapter " + std::to_string(adapter));
    switch (deviceType) {
      case D3DDEVTYPE_HAL: break;
      case D3DDEVTYPE_REF:
        return Fail(D3DERR_NOTAVAILABLE, "CreateDevice: no reference device is provided");
      default: return Invalid("CreateDevice: unknown device type " + std::to_string(deviceType));
    }
    const DWORD processing =
        behaviourFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING);
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_HARDWARE_VERTEXPROCESSING) {
      return Invalid("CreateDevice: behaviour flags need one vertex-processing kind");
    }
    if (parameters.Windowed != 1) return Invalid("CreateDevice: only windowed devices");
    if (!IsSwapEffect(parameters.SwapEffect)) {
      return Invalid("CreateDevice: unknown swap effect " + std::to_string(parameters.SwapEffect));
    }
    if (parameters.BackBufferCount > 1) return Invalid("CreateDevice: more than one back buffer");
    if (parameters.MultiSampleType != 0) return Invalid("CreateDevice: multisampling");
    if (!IsBackBufferFormat(parameters.BackBufferFormat)) {
      return Invalid("CreateDevice: back buffer format " +
                     std::to_string(parameters.BackBufferFormat));
    }
    const bool depth = parameters.EnableAutoDepthStencil != 0;
    if (depth && parameters.AutoDepthStencilFormat != D3DFMT_D16) {
      return Invalid("CreateDevice: depth format " +
                     std::to_string(parameters.AutoDepthStencilFormat));
    }
    HWND target = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
    if (target == nullptr) return Invalid("CreateDevice: no window");
    if (!videoStarted_) return Fail(D3DERR_NOTAVAILABLE, "no display: " + videoError_);
    auto* window = static_cast<SDL_Window*>(target);
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) {
      return NoOpenGlWindow(window, D3DERR_NOTAVAILABLE, "CreateDevice");
    }
    // The capability query's context, when it was made on this window.
    std::shared_ptr<GlContext> context;
    if (spare_ != nullptr && spare_->Window == window) {
      context = std::move(spare_);
      context->MakeCurrent();
    } else {
      context = std::make_shared<GlContext>();
      Result created = CreateGlContext(window, *context);
      if (created.Failed()) return created;
    }
    if (!hal_) hal_ = FromContext(*context);
    int depthBits = 0;
    if (depth && (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits) != 0 || depthBits < 16)) {
      // The window's visual decides; without a depth buffer the depth test would do nothing.
      return Fail(D3DERR_NOTAVAILABLE, "CreateDevice: the window has no 16-bit depth buffer");
    }
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0) {
      int w = 0;
      int h = 0;
      SDL_GL_GetDrawableSize(window, &w, &h);
      if (parameters.BackBufferWidth == 0) parameters.BackBufferWidth = static_cast<UINT>(std::max(1, w));
      if (parameters.BackBufferHeight == 0) parameters.BackBufferHeight = static_cast<UINT>(std::max(1, h));
    }
    parameters.BackBufferCount = 1;
    // Vsync where the display offers it; a display without it simply presents at once.
    SDL_GL_SetSwapInterval(parameters.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC ? 1 : 0);
    device = std::make_shared<GlDevice>(std::move(context), parameters.BackBufferWidth,
                                        parameters.BackBufferHeight, depth);
    return Ok();
  }

 private:
  const HalProbe& Hal() {
    if (!hal_) {
      if (!videoStarted_) {
        hal_ = HalProbe{Fail(D3DERR_INVALIDDEVICE, "no display: " + videoError_), {}, 0};
      } else if (deviceWindow_ == nullptr) {
        hal_ = ProbeHal();
      } else if ((SDL_GetWindowFlags(deviceWindow_) & SDL_WINDOW_OPENGL) == 0) {
        hal_ = HalProbe{NoOpenGlWindow(deviceWindow_, D3DERR_INVALIDDEVICE, "GetDeviceCaps"), {}, 0};
      } else {
        auto context = std::make_shared<GlContext>();
        const Result created = CreateGlContext(deviceWindow_, *context);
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

  SDL_Window* deviceWindow_ = nullptr;
  bool videoStarted_ = false;
  std::string videoError_;
  std::optional<HalProbe> hal_;
  // Made by the capability query on the device window, until CreateDevice takes it.
  std::shared_ptr<GlContext> spare_;
};


class GlD3DX final : public ID3DX8 {
 public:
  Result CreateFont(IDirect3DDevice8& device, const FontHandle& font,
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
    return CreateGlTexture(gl->Context(), image, out);
  }
};

class GlDirectX final : public IDirectX8 {
 public:
  explicit GlDirectX(HWND deviceWindow) : deviceWindow_(deviceWindow) {}
  Result Direct3DCreate8(std::shared_ptr<IDirect3D8>& out) override {
    out = std::make_shared<GlDirect3D>(deviceWindow_);
    return Ok();
  }
  Result CreateD3DX(std::shared_ptr<ID3DX8>& out) override {
    out = std::make_shared<GlD3DX>();
    return Ok();
  }

 private:
  HWND deviceWindow_;
};
}  // namespace

Result CreateOpenGLDirectX(std::shared_ptr<IDirectX8>& out) {
  out = std::make_shared<GlDirectX>(nullptr);
  return Ok();
}

Result CreateOpenGLDirectXOnWindow(HWND deviceWindow, std::shared_ptr<IDirectX8>& out) {
  out = std::make_shared<GlDirectX>(deviceWindow);
  return Ok();
}
