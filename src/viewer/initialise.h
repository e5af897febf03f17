// Device set-up for the main window: the root objects, the device, every fixed render state,
// the three transforms, the overlay font, the patch texture and the light. It never shows a
// message; a failed step of the second phase is skipped and leaves its field as it was.
#pragma once

#include "viewer/frm_main.h"

// 3.14159 / 3 in double, passed as a float: 1.0471966 (bits 0x3F860A8A).
inline constexpr float ProjectionFieldOfView = static_cast<float>(3.14159 / 3.0);
inline constexpr float ProjectionNear = 0.1f;
inline constexpr float ProjectionFar = 500.0f;
inline constexpr const char* TextureFileName = "texture.bmp";

// True when the root objects, the display mode and the presentation parameters were had;
// false at the first of those that fails, with nothing undone.
bool Initialise(frmMain& app);
