// Writes an RGB image as a PNG file, for screenshots that tests save and people look at,
// through libpng. Reads no PNG.
#pragma once

#include <string>

#include "support/rgb_image.h"

namespace hillmesh {

// Writes `path`; on failure returns false, says why in `error` (naming the path) and leaves
// no half-written file.
bool SavePng(const RgbImage& image, const std::string& path, std::string& error);

}  // namespace hillmesh
