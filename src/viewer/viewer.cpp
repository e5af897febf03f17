// One run of the viewer: its handlers, Load, and the wait for the close.
#include "viewer/viewer.h"

#include <chrono>
#include <thread>
#include <utility>

#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "viewer/resolution_change.h"

namespace hillmesh {

void WireHandlers(frmMain& app) {
  WindowHandlers handlers;
  handlers.KeyUp = [&app](std::int16_t keyCode, std::int16_t shift) { KeyUp(app, keyCode, shift); };
  handlers.QueryUnload = [&app] { QueryUnload(app); };
  handlers.ResolutionChanged = [&app] { ResolutionChanged(app); };
  app.Window->SetHandlers(std::move(handlers));
}

void WaitUntilClosed(WindowSystem& window) {
  while (window.IsWindowOpen()) {
    window.ProcessPendingEvents();
    if (window.IsWindowOpen()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

void RunViewer(WindowSystem& window, const DegreeRow& row,
               const std::function<Result(std::shared_ptr<IDirectX8>&)>& createDirectX,
               const std::string& decimalSeparator) {
  auto app = std::make_unique<frmMain>(row);
  app->Window = &window;
  app->CreateDirectX = createDirectX;
  app->DecimalSeparator = decimalSeparator;
  WireHandlers(*app);
  Load(*app);
  WaitUntilClosed(window);
  // Handlers refer to the state; take them away before the state goes.
  window.SetHandlers(WindowHandlers{});
}

}  // namespace hillmesh
