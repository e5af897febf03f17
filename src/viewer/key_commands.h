// The KeyUp handler of the main window: pause, texture, solid and wireframe drawing, and the
// level of detail. It has no error handling of its own and ignores the modifier keys.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"
#include "platform/window_system.h"
#include "viewer/frm_main.h"

namespace hillmesh {

inline constexpr std::int32_t MinimumLOD = 0;
inline constexpr std::int32_t MaximumLOD = 100;

// Fill mode, then ambient colour; a failed first call ends the command.
void SetFillAndAmbient(frmMain& app, DWORD fillMode, D3DCOLOR ambient);

void KeyUp(frmMain& app, std::int16_t keyCode, std::int16_t shift);

}  // namespace hillmesh
