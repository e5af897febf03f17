// A small BMP writer for tests and for the fuzzer's seed corpus: it lays out exactly the
// fields it is given, valid or not, so that each case states only what it changes.
// It does not validate anything; hostile files are the point.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace hillmesh {

struct BmpLayout {
  std::uint32_t HeaderSize = 40;  // 12 writes the core header; otherwise a 40-byte
                                  // layout padded with zeros to HeaderSize
  std::int32_t Width = 1;         // pixels
  std::int32_t Height = 1;        // pixels, negative for top-down
  std::uint16_t Planes = 1;
  std::uint16_t BitCount = 24;
  std::uint32_t Compression = 0;
  std::uint32_t ColoursUsed = 0;             // the header's colour count
  std::vector<std::uint32_t> Palette;        // 0x00RRGGBB, 3 bytes each for the core header
  std::vector<std::uint32_t> Masks;          // R, G, B[, A]: in the header from 52 bytes on, else
                                             // just after it
  std::optional<std::uint32_t> PixelOffset;  // default: just after the palette
  std::vector<std::uint8_t> Pixels;          // the pixel data as stored
};

std::vector<std::uint8_t> BuildBmp(const BmpLayout& layout);

// Stored rows for an uncompressed image: value(x, y) with y = 0 the image's top row gives a
// palette index, a 16-bit word, 0xRRGGBB or a 32-bit word, by bit count. Rows are padded to
// four bytes and stored bottom-up unless topDown.
std::vector<std::uint8_t> PackRows(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                   bool topDown,
                                   const std::function<std::uint32_t(int x, int y)>& value);

// Writes `value` little-endian at `offset` of `bytes` (which must be long enough).
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value);
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

}  // namespace hillmesh
