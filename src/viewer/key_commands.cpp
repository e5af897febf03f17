// The main window's key commands, each a change of the state and at most one device call or
// geometry update.
#include "viewer/key_commands.h"

#include <algorithm>

#include "viewer/geometry_update.h"

namespace hillmesh {

void SetFillAndAmbient(frmMain& app, DWORD fillMode, D3DCOLOR ambient) {
  if (!app.Device || app.Device->SetRenderState(D3DRS_FILLMODE, fillMode).Failed()) {
    return;
  }
  (void)app.Device->SetRenderState(D3DRS_AMBIENT, ambient);
}

void KeyUp(frmMain& app, std::int16_t keyCode, std::int16_t /*shift*/) {
  switch (keyCode) {
    case KeyPause: app.Paused = !app.Paused; break;
    case KeyTexture: app.TextureEnabled = !app.TextureEnabled; break;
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
    default: break;
  }
}

}  // namespace hillmesh
