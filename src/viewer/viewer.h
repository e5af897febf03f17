// One run of the viewer over a given window system and graphics root: wires the two handlers,
// raises Load, then keeps the window's events handled until it is closed. The state is
// destroyed when this returns, before the window system that made the window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "model/degrees.h"
#include "platform/d3d8.h"
#include "platform/window_system.h"
#include "viewer/frm_main.h"

namespace hillmesh {

// Hands the window the state's KeyUp, QueryUnload and ResolutionChanged.
void WireHandlers(frmMain& app);

// After Load has returned with the window still open (Initialise failed, a render error, an
// error of Load's own): nothing is drawn, but keys and the close request are still handled.
// Polls gently rather than spinning a core.
void WaitUntilClosed(WindowSystem& window);

// The program of `row` in `window`, its DirectX root from `createDirectX`.
void RunViewer(WindowSystem& window, const DegreeRow& row,
               const std::function<Result(std::shared_ptr<IDirectX8>&)>& createDirectX,
               const std::string& decimalSeparator);

}  // namespace hillmesh
