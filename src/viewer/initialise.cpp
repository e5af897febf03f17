// The device set-up of the main window, step by step in the order the program fixes.
#include "viewer/initialise.h"

#include <cstdint>
#include <memory>
#include <string>

#include "platform/d3d8.h"
#include "platform/d3dx_math.h"
#include "records/patch_vertex.h"
#include "records/vectors.h"

namespace hillmesh {

// The reason is the failure's own description, or the default text of its code when that is empty.
// The path goes in front only if it isn't there already: with path "a/texture.bmp", both "bad
// header" and "a/texture.bmp: bad header" end as "a/texture.bmp: bad header; running without a
// texture".
std::string TextureProblemText(const std::string& path, const Result& failure) {
  std::string reason = failure.Description.empty() ? std::string(DefaultDescription(failure.Code))
                                                   : failure.Description;
  // Searching backwards from position 0 can match only at the very start, so a path further inside
  // the reason doesn't count as the prefix.
  if (reason.rfind(path + ": ", 0) != 0) reason = path + ": " + reason;
  return reason + "; running without a texture";
}

// app.Window must be set before the call, as it is used unchecked. Objects made before a
// first-phase failure stay in app.
bool Initialise(frmMain& app) {
  auto& window = *app.Window;

  // First phase: any failure ends the set-up.
  if (!app.CreateDirectX || app.CreateDirectX(app.DirectX).Failed() || !app.DirectX) {
    return false;
  }
  // A success that hands back no object counts as a failure too, since the later steps call
  // through these pointers.
  if (app.DirectX->Direct3DCreate8(app.Direct3D).Failed() || !app.Direct3D) {
    return false;
  }
  if (app.DirectX->CreateD3DX(app.D3DXObject).Failed() || !app.D3DXObject) {
    return false;
  }
  D3DDISPLAYMODE mode{};
  if (app.Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode).Failed()) {
    return false;
  }
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
  // A windowed Direct3D 8 device needs a back buffer in the desktop's format, which is why the
  // display mode is read first.
  parameters.BackBufferFormat = mode.Format;
  parameters.hDeviceWindow = window.WindowHandle();
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  parameters.EnableAutoDepthStencil = 1;
  // The copy swap effects work with exactly one back buffer.
  parameters.BackBufferCount = 1;
  const auto inner = window.InnerSize();
  parameters.BackBufferWidth = static_cast<UINT>(inner.Width);
  parameters.BackBufferHeight = static_cast<UINT>(inner.Height);

  // Second phase: each step stands alone; an empty device makes every device step a failure,
  // which skips it without reaching through the empty reference.
  D3DCAPS8 caps{};
  if (app.Direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, caps).Code ==
      D3DERR_INVALIDDEVICE) {
    (void)app.Direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, caps);
  }
  // If neither capability query filled the zeroed caps, the flag reads as unset and vertices are
  // processed in software.
  const DWORD behaviour = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0
                              ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                              : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  {
    // Always the hardware type, also when only the reference device's caps could be read.
    std::shared_ptr<IDirect3DDevice8> device;
    const Result created = app.Direct3D->CreateDevice(
        D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window.WindowHandle(), behaviour, parameters, device);
    if (created.Succeeded()) {
      app.Device = std::move(device);
      // Kept because ResolutionChanged starts from these values and replaces only the back
      // buffer's size.
      app.PresentParameters = parameters;
    } else {
      app.DeviceError = created;
    }
  }
  // Borrowed from app.Device, which keeps the device alive; taken after the creation block so that
  // it sees the new device.
  IDirect3DDevice8* const device = app.Device.get();
  const auto onDevice = [device](auto&& step) {
    if (device != nullptr) {
      (void)step(*device);
    }
  };

  onDevice([](IDirect3DDevice8& d) { return d.SetVertexShader(PatchVertexFormat); });
  onDevice([](IDirect3DDevice8& d) { return d.SetRenderState(D3DRS_LIGHTING, 1); });
  // White ambient together with the wireframe fill below is the pair that KeyWireframe sets again;
  // KeySolid lowers the ambient to 32, 32, 32.
  onDevice([](IDirect3DDevice8& d) {
    return d.SetRenderState(D3DRS_AMBIENT, D3DColorRGB(255, 255, 255));
  });
  // Depth testing relies on the D16 depth buffer requested in the presentation parameters.
  onDevice([](IDirect3DDevice8& d) { return d.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE); });
  onDevice([](IDirect3DDevice8& d) {
    return d.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  });
  onDevice([](IDirect3DDevice8& d) {
    return d.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  });
  onDevice([](IDirect3DDevice8& d) { return d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE); });
  onDevice([](IDirect3DDevice8& d) { return d.SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME); });

  // The matrices are computed whether or not a device takes them.
  D3DXMatrixScaling(app.WorldMatrix, 10, 5, 10);
  onDevice([&app](IDirect3DDevice8& d) { return d.SetTransform(D3DTS_WORLD, app.WorldMatrix); });
  // The eye is about 119 units from the point it looks at (offsets 55, 90 and 55), well inside the
  // far plane at 500.
  D3DXMatrixLookAtLH(app.ViewMatrix, MakeVector(-50, 90, -50), MakeVector(5, 0, 5),
                     MakeVector(0, 1, 0));
  onDevice([&app](IDirect3DDevice8& d) { return d.SetTransform(D3DTS_VIEW, app.ViewMatrix); });
  D3DXMatrixPerspectiveFovLH(app.ProjectionMatrix, ProjectionFieldOfView, 1.0f, ProjectionNear,
                             ProjectionFar);
  onDevice([&app](IDirect3DDevice8& d) {
    return d.SetTransform(D3DTS_PROJECTION, app.ProjectionMatrix);
  });

  // The overlay font: the system font object is made by the first step that needs it.
  const auto haveFontObject = [&]() {
    // A failed creation is tried again by the next step that asks; once the object exists, it is
    // reused.
    return app.FontDescription != nullptr ||
           (window.CreateSystemFont(app.FontDescription).Succeeded() &&
            app.FontDescription != nullptr);
  };
  if (haveFontObject()) {
    (void)app.FontDescription->SetName("Verdana");
  }
  if (haveFontObject()) {
    (void)app.FontDescription->SetSize(10);
  }
  if (haveFontObject()) {
    // Kept in app so that ResolutionChanged can ask for a new handle later. The handle below is
    // requested only after name and size were set.
    app.FontInterface = app.FontDescription;
  }
  if (app.FontInterface) {
    FontHandle handle;
    if (app.FontInterface->GetHandle(handle).Succeeded()) {
      std::shared_ptr<ID3DXFont> font;
      if (D3DXCreateFont(app.D3DXObject.get(), device, handle, font).Succeeded()) {
        app.OverlayFont = std::move(font);
      }
    }
  }

  {
    const std::string path = window.ProgramFolder() + "/" + TextureFileName;
    std::shared_ptr<IDirect3DTexture8> texture;
    const Result loaded = D3DXCreateTextureFromFile(app.D3DXObject.get(), device, path, texture);
    if (loaded.Succeeded()) {
      app.Terrain.Texture = std::move(texture);
    } else if (device != nullptr) {
      // Without a device no texture could be had whatever the file; the geometry update's
      // message says why.
      window.ReportOnStandardError(TextureProblemText(path, loaded));
    }
  }

  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  // The direction needs no unit length, only a length above zero; negative y shines downwards.
  // Attenuation has no effect on a directional light.
  light.Direction.x = -15;
  light.Direction.y = -10;
  light.Direction.z = -15;
  light.Attenuation0 = 1.0f;
  light.Attenuation1 = 1.0f;
  light.Attenuation2 = 1.0f;
  light.Ambient = MakeColorValue(0.1f, 0.1f, 0.1f, 0.1f);
  light.Diffuse = MakeColorValue(1, 2, 2, 5);
  onDevice([&light](IDirect3DDevice8& d) { return d.SetLight(0, light); });
  onDevice([](IDirect3DDevice8& d) { return d.LightEnable(0, 1); });
  // True even when no device was made, so users of app.Device must check it, as RenderSteps does.
  return true;
}

}  // namespace hillmesh
