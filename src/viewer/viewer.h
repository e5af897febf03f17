// One run of the viewer over a given window system and graphics root: wires the two handlers,
// raises Load, then keeps the window's events handled until it is closed. The state is
// destroyed when this returns, before the window system that made the window.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "viewer/frm_main.h"
#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "platform/window_system.h"

template <class V>
void WireHandlers(frmMain<V>& app) {
  WindowHandlers handlers;
  handlers.KeyUp = [&app](std::int16_t keyCode, std::int16_t shift) { KeyUp(app, keyCode, shift); };
  handlers.QueryUnload = [&app] { QueryUnload(app); };
  app.Window->SetHandlers(std::move(handlers));
}

// After Load has returned with the window still open (Initialise failed, a render error, an
// error of Load's own): nothing is drawn, but keys and the close request are still handled.
// Polls gently rather than spinning a core.
inline void WaitUntilClosed(WindowSystem& window) {
  while (window.IsWindowOpen()) {
    window.ProcessPendingEvents();
    if (window.IsWindowOpen()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

template <class V>
void RunViewer(WindowSystem& window,
               const std::function<Result(std::shared_ptr<IDirectX8>&)>& createDirectX,
               const std::string& decimalSeparator) {
  auto app = std::make_unique<frmMain<V>>();
  app->Window = &window;
  app->CreateDirectX = createDirectX;
  app->DecimalSeparator = decimalSeparator;
  WireHandlers(*app);
  Load(*app);
  WaitUntilClosed(window);
  // Handlers refer to the state; take them away before the state goes.
  window.SetHandlers(WindowHandlers{});
}
