// The checked reader for the patch texture (texture.bmp): validates the bytes of a BMP file
// before SDL decodes it, then converts the picture to top-down RGBA8 for upload.
// It does not create any texture object and touches no graphics state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result_codes.h"

namespace hillmesh {

struct TextureImage {
  std::int32_t Width = 0;          // pixels
  std::int32_t Height = 0;         // pixels
  std::vector<std::uint8_t> Rgba;  // RGBA8, rows top-down: row 0 is the image's top row
};

// Largest file that is read at all, and the largest picture accepted whatever the GL limit.
inline constexpr std::size_t TextureFileMaxBytes = std::size_t{64} * 1024 * 1024;
inline constexpr std::int32_t TextureMaxSide = 8192;
inline constexpr std::int64_t TextureMaxPixels = std::int64_t{16} * 1024 * 1024;

// Reads `path` and decodes it; maxDimension caps width and height (the GL texture limit).
// Alpha is forced opaque (255). On failure `out` is left empty and the description names the
// file and the reason ("texture.bmp: truncated pixel data").
Result LoadTextureFile(const std::string& path, std::int32_t maxDimension, TextureImage& out);

// The same on bytes already in memory; `name` is used in the description ("texture.bmp: ...").
Result DecodeTextureBytes(const std::uint8_t* data, std::size_t size, std::string_view name,
                          std::int32_t maxDimension, TextureImage& out);

}  // namespace hillmesh
