// One frame of the main window and the text of its error report.
#include "viewer/render_frame.h"

#include <cstdint>

#include "platform/window_system.h"
#include "records/patch_vertex.h"

namespace hillmesh {

Result ErrorReportText(ID3DX8* d3dx, const Result& failure, std::string& text) {
  std::string name;
  if (Result r = D3DXGetErrorString(d3dx, failure.Code, name); r.Failed()) {
    return r;
  }
  const std::string description = failure.Description.empty()
                                      ? std::string(DefaultDescription(failure.Code))
                                      : failure.Description;
  text = "An error has occured: " + name + " (" + std::to_string(failure.Code) + ": " +
         description + ")";
  return Ok();
}

Result RenderSteps(frmMain& app) {
  if (!app.Device) {
    return Fail(E_POINTER);
  }
  IDirect3DDevice8& device = *app.Device;
  auto& terrain = app.Terrain;
  Result r = device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
  if (r.Failed()) return r;
  if (r = device.BeginScene(); r.Failed()) return r;
  if (terrain.VertexBuffer) {
    if (r = device.SetVertexShader(PatchVertexFormat); r.Failed()) return r;
    // With texturing on but no texture loaded the stage is simply left without one.
    IDirect3DTexture8* texture = app.TextureEnabled ? terrain.Texture.get() : nullptr;
    if (r = device.SetTexture(0, texture); r.Failed()) return r;
    if (r = device.SetMaterial(terrain.Material); r.Failed()) return r;
    if (r = device.SetStreamSource(0, terrain.VertexBuffer.get(), PatchVertexStride); r.Failed())
      return r;
    if (r = device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(terrain.TriangleCount));
        r.Failed())
      return r;
  }

  // Rectangles of a 96-dpi display, grown with the display's resolution as the font is.
  struct Line {
    std::int32_t Top, Bottom, Right;  // pixels at 96 dpi
    std::string Text;
  };
  const Line lines[] = {
      {0, 15, 75, std::to_string(app.FramesPerSecond) + "fps"},
      {20, 35, 75, "LOD: " + std::to_string(terrain.LOD)},
      {40, 55, 150, "Triangles: " + std::to_string(terrain.TriangleCount)},
      {60, 75, 150, "Update Time: " + std::to_string(app.UpdateTimeMs) + "ms"},
  };
  WindowSystem& window = *app.Window;
  for (const Line& line : lines) {
    app.TextRect.top = window.ScaleToDisplay(line.Top);
    app.TextRect.bottom = window.ScaleToDisplay(line.Bottom);
    app.TextRect.right = window.ScaleToDisplay(line.Right);
    r = D3DXDrawText(app.D3DXObject.get(), app.OverlayFont.get(), OverlayColour, line.Text,
                     app.TextRect, 0);
    if (r.Failed()) return r;
  }

  if (r = device.EndScene(); r.Failed()) return r;
  return device.Present(nullptr, nullptr, nullptr, nullptr);
}

Result Render(frmMain& app) {
  const Result failure = RenderSteps(app);
  if (failure.Succeeded()) {
    return Ok();
  }
  app.Running = false;
  std::string text;
  if (Result built = ErrorReportText(app.D3DXObject.get(), failure, text); built.Failed()) {
    return built;
  }
  // The box's answer means nothing; a box that cannot be shown ends the caller.
  return app.Window->ShowMessageBox(text, MB_ICONERROR, "Error Report");
}

}  // namespace hillmesh
