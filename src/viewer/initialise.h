// Device set-up for the main window: the root objects, the device, every fixed render state,
// the three transforms, the overlay font, the patch texture and the light. It never shows a
// message box; a failed step of the second phase is skipped and leaves its field as it was,
// and a texture that could not be read is named, with the reason, on standard error.
#pragma once

#include <string>

#include "viewer/frm_main.h"

namespace hillmesh {

// 3.14159 / 3 in double, passed as a float: 1.0471966 (bits 0x3F860A8A).
inline constexpr float ProjectionFieldOfView = static_cast<float>(3.14159 / 3.0);
inline constexpr float ProjectionNear = 0.1f;
inline constexpr float ProjectionFar = 500.0f;
inline constexpr const char* TextureFileName = "texture.bmp";

// What a texture that could not be had leaves on standard error: "<file>: <reason>; running
// without a texture". The reader's descriptions start with the file already.
std::string TextureProblemText(const std::string& path, const Result& failure);

// True when the root objects, the display mode and the presentation parameters were had;
// false at the first of those that fails, with nothing undone.
bool Initialise(frmMain& app);

}  // namespace hillmesh
