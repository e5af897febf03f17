// The KeyUp handler of the main window: pause, texture, solid and wireframe drawing, and the
// level of detail. It has no error handling of its own and ignores the modifier keys.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/d3d8.h"
#include "platform/window_system.h"
#include "viewer/frm_main.h"
#include "viewer/geometry_update.h"

inline constexpr std::int32_t MinimumLOD = 0;
inline constexpr std::int32_t MaximumLOD = 100;

// Fill mode, then ambient colour; a failed first call ends the command.
template <class V>
void SetFillAndAmbient(frmMain<V>& app, DWORD fillMode, D3DCOLOR ambient) {
  if (!app.Device || app.Device->SetRenderState(D3DRS_FILLMODE, fillMode).Failed()) {
    return;
  }
  (void)app.Device->SetRenderState(D3DRS_AMBIENT, ambient);
}

template <class V>
void KeyUp(frmMain<V>& app, std::int16_t keyCode, std::int16_t /*shift*/) {
  switch (keyCode) {
    case KeyPause:
      app.Paused = !app.Paused;
      break;
    case KeyTexture:
      app.TextureEnabled = !app.TextureEnabled;
      break;
    case KeySolid:
      if (app.Running) SetFillAndAmbient(app, D3DFILL_SOLID, D3DColorRGB(32, 32, 32));
      break;
    case KeyWireframe:
      if (app.Running) SetFillAndAmbient(app, D3DFILL_WIREFRAME, D3DColorRGB(255, 255, 255));
      break;
    case KeyLevelUp:
      app.Terrain.LOD = std::min(app.Terrain.LOD + 1, MaximumLOD);
      (void)UpdateGeometry(app, app.Terrain);
      break;
    case KeyLevelDown:
      app.Terrain.LOD = std::max(app.Terrain.LOD - 1, MinimumLOD);
      (void)UpdateGeometry(app, app.Terrain);
      break;
    default:
      break;
  }
}
