// The remaking of resolution_change.h.
#include "viewer/resolution_change.h"

#include <memory>

#include "platform/d3d8.h"
#include "platform/window_system.h"

namespace hillmesh {

void ResolutionChanged(frmMain& app) {
  if (!app.Device) return;
  WindowSystem& window = *app.Window;
  // Works on a copy, so after a failed reset the stored parameters still describe the old back
  // buffer.
  D3DPRESENT_PARAMETERS parameters = app.PresentParameters;
  const ClientSize inner = window.InnerSize();
  parameters.BackBufferWidth = static_cast<UINT>(inner.Width);
  parameters.BackBufferHeight = static_cast<UINT>(inner.Height);
  if (app.Device->Reset(parameters).Succeeded()) app.PresentParameters = parameters;
  // Reached whether or not the reset succeeded: the font depends on the display's resolution, not
  // on the back buffer.
  if (!app.FontInterface) return;
  FontHandle handle;
  if (app.FontInterface->GetHandle(handle).Failed()) return;
  std::shared_ptr<ID3DXFont> font;
  if (D3DXCreateFont(app.D3DXObject.get(), app.Device.get(), handle, font).Succeeded()) {
    // The old font is released only here, once its successor exists.
    app.OverlayFont = std::move(font);
  }
}

}  // namespace hillmesh
