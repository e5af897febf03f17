// Checks on the raw bytes of a BMP file, run before any decoder sees them: the headers, the
// palette, the pixel offset and the pixel data (row sizes, RLE streams, palette indices).
// Pure byte inspection: no SDL, no allocation that depends on what the header claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hillmesh {

// What the headers say, once they have been found consistent.
struct BmpLayout {
  std::uint32_t HeaderSize = 0;   // bytes of the info header (12, 40, 52, 56, 108 or 124)
  std::int32_t Width = 0;         // pixels
  std::int32_t Height = 0;        // pixels, always positive here
  bool TopDown = false;           // the header gave a negative height
  std::uint32_t BitCount = 0;     // bits per pixel
  std::uint32_t Compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  std::uint32_t Colours = 0;      // palette entries (0 above 8 bits)
  std::uint32_t PixelOffset = 0;  // bytes from the file start to the pixel data
  // The channel masks of a bit-field file (alpha 0 when the header has none); 0 otherwise.
  std::uint32_t RedMask = 0;
  std::uint32_t GreenMask = 0;
  std::uint32_t BlueMask = 0;
  std::uint32_t AlphaMask = 0;
};

inline constexpr std::uint32_t BmpCompressionNone = 0;
inline constexpr std::uint32_t BmpCompressionRle8 = 1;
inline constexpr std::uint32_t BmpCompressionRle4 = 2;
inline constexpr std::uint32_t BmpCompressionBitFields = 3;

// Validates the file header, info header, bit-field masks and palette placement against the
// file size; `maxSide` caps width and height. On failure returns false and sets `reason`.
bool CheckBmpHeaders(const std::uint8_t* data, std::size_t size, std::int32_t maxSide,
                     BmpLayout& layout, std::string& reason);

// Validates the pixel data that `layout` describes: whole rows for uncompressed data, a
// well-formed stream that stays inside the image for RLE, and palette indices in range.
bool CheckBmpPixels(const std::uint8_t* data, std::size_t size, const BmpLayout& layout,
                    std::string& reason);

}  // namespace hillmesh
