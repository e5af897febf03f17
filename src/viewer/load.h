// Start-up, the run loop and the close request of the main window. Load runs both and returns
// when the loop ends; it releases and closes nothing (main does, after Load has returned).
// The loop is split into passes so that tests can drive it tick by tick.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3d8.h"
#include "viewer/frm_main.h"

namespace hillmesh {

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
std::string StartUpFailureText(std::int32_t lod, const Result& failure);

// The angle after `elapsed` milliseconds of spin. Sum in double, then folded into [0, 360):
// an angle that only grew would lose its fraction after days and stop turning after weeks.
float AdvanceSpin(float angle, std::int32_t elapsed);

// Translation by (-0.5, 0, -0.5), rotation about Y, scaling by (50, 10, 50), multiplied on in
// this order with the world matrix on the left.
void BuildWorldMatrix(D3DMATRIX& world, float angleDegrees);

// Start-up: show the window, set up the device, fill the control grid at the program's start
// level, build the first geometry (a failure is shown in a message box), set the material.
// False when an operation that Load calls itself failed (showing the window, the message
// box): Load then ends at once, silently.
bool StartUp(frmMain& app);

// The run loop's values before its first pass.
RunLoopState BeginRunLoop(frmMain& app);

// One pass of the run loop. False when an operation it calls failed in a way that ends Load
// (the world transform, or a render error whose report could not be shown).
bool RunPass(frmMain& app, RunLoopState& loop);

// The Load handler: start-up, then passes while Running.
void Load(frmMain& app);

// The QueryUnload handler: never refuses the close.
void QueryUnload(frmMain& app);

}  // namespace hillmesh
