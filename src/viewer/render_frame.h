// One frame: clear, the patch from its vertex buffer, the four overlay lines, present. A failed
// step ends the frame, stops the run loop and shows one "Error Report" box. It uploads nothing
// and sets no state that Initialise fixed, except what the patch draw itself needs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3d8.h"
#include "platform/window_system.h"
#include "records/patch_vertex.h"

inline constexpr D3DCOLOR OverlayColour = 0xFFFFCC00;  // opaque amber

// "An error has occured: <name> (<signed code>: <description>)", or the failure of building it
// (the error string needs the D3DX object).
Result ErrorReportText(ID3DX8* d3dx, const Result& failure, std::string& text);

// The frame's steps in order; the first failure is returned and the rest is not done.
template <class App>
Result RenderSteps(App& app) {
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

  struct Line {
    std::int32_t Top, Bottom, Right;
    std::string Text;
  };
  const Line lines[] = {
      {0, 15, 75, std::to_string(app.FramesPerSecond) + "fps"},
      {20, 35, 75, "LOD: " + std::to_string(terrain.LOD)},
      {40, 55, 150, "Triangles: " + std::to_string(terrain.TriangleCount)},
      {60, 75, 150, "Update Time: " + std::to_string(app.UpdateTimeMs) + "ms"},
  };
  for (const Line& line : lines) {
    app.TextRect.top = line.Top;
    app.TextRect.bottom = line.Bottom;
    app.TextRect.right = line.Right;
    r = D3DXDrawText(app.D3DXObject.get(), app.OverlayFont.get(), OverlayColour, line.Text,
                     app.TextRect, 0);
    if (r.Failed()) return r;
  }

  if (r = device.EndScene(); r.Failed()) return r;
  return device.Present(nullptr, nullptr, nullptr, nullptr);
}

// Draws one frame. A failed frame clears Running and is reported in a message box; only when
// the report itself cannot be built or shown does a failure come back to the caller.
template <class App>
Result Render(App& app) {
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
