// Start-up, the run loop and the close request of the main window.
#include "viewer/load.h"

#include <cmath>

#include "model/patch.h"
#include "platform/d3dx_math.h"
#include "platform/window_system.h"
#include "records/vectors.h"
#include "viewer/geometry_update.h"
#include "viewer/initialise.h"
#include "viewer/render_frame.h"

namespace hillmesh {

// Carries the window from its first showing to the end of its run loop. Load calls StartUp once,
// takes the first tick in BeginRunLoop, then repeats RunPass until Running is false or a pass
// fails. A pass turns the angle, sets the world matrix, renders, counts the frame and handles
// waiting input. QueryUnload just clears Running, so the pass in hand still finishes.
std::string StartUpFailureText(std::int32_t lod, const Result& failure) {
  return "Unable to update geometry to level: " + std::to_string(lod) + "\r" + "[" +
         std::to_string(failure.Code) + "] " + failure.Description;
}

float AdvanceSpin(float angle, std::int32_t elapsed) {
  // From 350 degrees, 200 ms add 18, and 368 folds to 8.
  double next =
      static_cast<double>(angle) + static_cast<double>(elapsed) * SpinDegreesPerMillisecond;
  next = std::fmod(next, 360.0);
  // fmod keeps the sign of its first argument: 10 degrees and -200 ms give -8, which becomes 352.
  if (next < 0.0) next += 360.0;
  float stored = static_cast<float>(next);
  if (stored >= 360.0f) stored = 0.0f;  // 359.99999... can round up to 360 as a float
  return stored;
}

void BuildWorldMatrix(D3DMATRIX& world, float angleDegrees) {
  D3DMATRIX scratch;
  D3DXMatrixIdentity(world);
  D3DXMatrixIdentity(scratch);
  D3DXMatrixTranslation(scratch, -0.5f, 0.0f, -0.5f);
  // Direct3D vectors are rows, so the leftmost factor acts first. The shift puts the point (0.5,
  // 0, 0.5) on the Y axis before the turn; scaling comes last.
  D3DXMatrixMultiply(world, world, scratch);
  D3DXMatrixIdentity(scratch);
  D3DXMatrixRotationY(scratch,
                      static_cast<float>(static_cast<double>(angleDegrees) * SpinRadiansPerDegree));
  D3DXMatrixMultiply(world, world, scratch);
  D3DXMatrixIdentity(scratch);
  D3DXMatrixScaling(scratch, 50.0f, 10.0f, 50.0f);
  D3DXMatrixMultiply(world, world, scratch);
}

bool StartUp(frmMain& app) {
  WindowSystem& window = *app.Window;
  if (window.ShowWindow().Failed()) {
    return false;
  }
  // False does not end StartUp: the update below then fails for want of a device, its message is
  // shown, and Load skips its loop.
  app.Running = Initialise(app);
  // Must precede UpdateGeometry, which builds at this level.
  app.Terrain.LOD = app.Row.StartLOD;
  FillControlGrid(app.Terrain, [&window] { return window.NextRandom(); });
  if (!UpdateGeometry(app, app.Terrain)) {
    if (window
            .ShowMessageBox(StartUpFailureText(app.Terrain.LOD, app.LastUpdateError),
                            MB_ICONINFORMATION, "Error")
            .Failed()) {
      return false;
    }
  }
  app.Terrain.Material.Ambient = MakeColorValue(1, 1, 1, 1);
  app.Terrain.Material.Diffuse = MakeColorValue(1, 1, 1, 1);
  return true;
}

RunLoopState BeginRunLoop(frmMain& app) {
  RunLoopState loop;
  loop.PreviousFrameTick = app.Window->GetTickCount();
  return loop;
}

bool RunPass(frmMain& app, RunLoopState& loop) {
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
  // The first pass stores 1 and starts the interval; later the count is taken as it stands.
  if (!app.FpsRefreshed || TickDifference(window.GetTickCount(), app.LastFpsTick) >= 1000) {
    app.FramesPerSecond = app.FrameCount;
    app.FrameCount = 0;
    app.LastFpsTick = window.GetTickCount();
    app.FpsRefreshed = true;
  }
  // Events cost nothing in a frame without input.
  if (window.GetInputState() != 0) {
    window.ProcessPendingEvents();
  }
  return true;
}

void Load(frmMain& app) {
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

void QueryUnload(frmMain& app) { app.Running = false; }

}  // namespace hillmesh
