// Decoding of bit-field BMP pixels by their channel masks, for the masks that match no
// standard pixel order (the general decoder has no format for them). Works only on files that
// passed the header and pixel checks; it reads nothing else and validates nothing.
#pragma once

#include <cstdint>

#include "backends/texture_file/bmp_checks.h"
#include "backends/texture_file/texture_file.h"

namespace hillmesh {

// Each channel's bits scaled to 0..255 (rounded to the nearest), alpha 255; rows top-down.
void DecodeBitFields(const std::uint8_t* data, const BmpLayout& layout, TextureImage& out);

}  // namespace hillmesh
