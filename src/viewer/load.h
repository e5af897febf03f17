// Start-up, the run loop and the close request of the main window. Load runs both and returns
// when the loop ends; it releases and closes nothing (main does, after Load has returned).
// The loop is split into passes so that tests can drive it tick by tick.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "model/patch.h"
#include "records/vectors.h"
#include "platform/d3dx_math.h"
#include "viewer/initialise.h"
#include "viewer/render_frame.h"
#include "viewer/frm_main.h"
#include "platform/window_system.h"
#include "viewer/geometry_update.h"

// The spin's degrees-to-radians factor is 3.14159 / 180, not pi / 180: the angle the patch
// stands at after a given time is part of what the program shows.
inline constexpr double SpinRadiansPerDegree = 3.14159 / 180.0;
static_assert(SpinRadiansPerDegree == 0.017453277777777776);
inline constexpr double SpinDegreesPerMillisecond = 90.0 / 1000.0;

// The run loop's own values: the spin angle and the tick of the previous frame.
struct RunLoopState {
  float Angle = 0.0f;  // degrees, kept in [0, 360)
  std::int32_t PreviousFrameTick = 0;
};

// The start-up message after a failed first update: the level, a carriage return, then the
// number and description of what failed.
inline std::string StartUpFailureText(std::int32_t lod, const Result& failure) {
  return "Unable to update geometry to level: " + std::to_string(lod) + "\r" + "[" +
         std::to_string(failure.Code) + "] " + failure.Description;
}

// The angle after `elapsed` milliseconds of spin. Sum in double, then folded into [0, 360):
// an angle that only grew would lose its fraction after days and stop turning after weeks.
inline float AdvanceSpin(float angle, std::int32_t elapsed) {
  double next = static_cast<double>(angle) +
                static_cast<double>(elapsed) * SpinDegreesPerMillisecond;
  next = std::fmod(next, 360.0);
  if (next < 0.0) next += 360.0;
  float stored = static_cast<float>(next);
  if (stored >= 360.0f) stored = 0.0f;  // 359.99999... can round up to 360 as a float
  return stored;
}

// Translation by (-0.5, 0, -0.5), rotation about Y, scaling by (50, 10, 50), multiplied on in
// this order with the world matrix on the left.
inline void BuildWorldMatrix(D3DMATRIX& world, float angleDegrees) {
  D3DMATRIX scratch;
  D3DXMatrixIdentity(world);
  D3DXMatrixIdentity(scratch);
  D3DXMatrixTranslation(scratch, -0.5f, 0.0f, -0.5f);
  D3DXMatrixMultiply(world, world, scratch);
  D3DXMatrixIdentity(scratch);
  D3DXMatrixRotationY(scratch,
                      static_cast<float>(static_cast<double>(angleDegrees) * SpinRadiansPerDegree));
  D3DXMatrixMultiply(world, world, scratch);
  D3DXMatrixIdentity(scratch);
  D3DXMatrixScaling(scratch, 50.0f, 10.0f, 50.0f);
  D3DXMatrixMultiply(world, world, scratch);
}

// Start-up: show the window, set up the device, fill the control grid at the program's start
// level, build the first geometry (a failure is shown in a message box), set the material.
// False when an operation that Load calls itself failed (showing the window, the message
// box): Load then ends at once, silently.
template <class V>
bool StartUp(frmMain<V>& app) {
  WindowSystem& window = *app.Window;
  if (window.ShowWindow().Failed()) {
    return false;
  }
  app.Running = Initialise(app);
  app.Terrain.LOD = V::StartLOD;
  FillControlGrid(app.Terrain, [&window] { return window.NextRandom(); });
  if (!UpdateGeometry(app, app.Terrain)) {
    if (window.ShowMessageBox(StartUpFailureText(app.Terrain.LOD, app.LastUpdateError),
                      MB_ICONINFORMATION, "Error")
            .Failed()) {
      return false;
    }
  }
  app.Terrain.Material.Ambient = MakeColorValue(1, 1, 1, 1);
  app.Terrain.Material.Diffuse = MakeColorValue(1, 1, 1, 1);
  return true;
}

template <class V>
RunLoopState BeginRunLoop(frmMain<V>& app) {
  RunLoopState loop;
  loop.PreviousFrameTick = app.Window->GetTickCount();
  return loop;
}

// One pass of the run loop. False when an operation it calls failed in a way that ends Load
// (the world transform, or a render error whose report could not be shown).
template <class V>
bool RunPass(frmMain<V>& app, RunLoopState& loop) {
  WindowSystem& window = *app.Window;
  if (!app.Paused) {
    const std::int32_t now = window.GetTickCount();
    loop.Angle = AdvanceSpin(loop.Angle, TickDifference(now, loop.PreviousFrameTick));
  }
  // Read afresh also while paused, so that un-pausing resumes without a jump.
  loop.PreviousFrameTick = window.GetTickCount();

  BuildWorldMatrix(app.WorldMatrix, loop.Angle);
  if (!app.Device || app.Device->SetTransform(D3DTS_WORLD, app.WorldMatrix).Failed()) {
    return false;
  }
  if (Render(app).Failed()) {
    return false;
  }
  app.FrameCount += 1;
  if (TickDifference(window.GetTickCount(), app.LastFpsTick) >= 1000) {
    app.FramesPerSecond = app.FrameCount;
    app.FrameCount = 0;
    app.LastFpsTick = window.GetTickCount();
  }
  // Events cost nothing in a frame without input.
  if (window.GetInputState() != 0) {
    window.ProcessPendingEvents();
  }
  return true;
}

// The Load handler: start-up, then passes while Running.
template <class V>
void Load(frmMain<V>& app) {
  if (!StartUp(app)) {
    return;
  }
  RunLoopState loop = BeginRunLoop(app);
  while (app.Running) {
    if (!RunPass(app, loop)) {
      return;
    }
  }
}

// The QueryUnload handler: never refuses the close.
template <class V>
void QueryUnload(frmMain<V>& app) {
  app.Running = false;
}
