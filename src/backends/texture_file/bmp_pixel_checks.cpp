// Pixel-data checks of the BMP reader: uncompressed rows must all be in the file, an RLE
// stream must stay inside the image and end with its end marker, and no palette index may
// point past the palette. Decoders are handed only data that passed these checks.
#include <string>

#include "backends/texture_file/bmp_checks.h"

namespace hillmesh {

namespace {

std::size_t RowStride(const BmpLayout& layout) {
  const std::size_t bits = static_cast<std::size_t>(layout.Width) * layout.BitCount;
  return (bits + 31) / 32 * 4;
}

// Index of pixel `x` in a packed row of 1, 4 or 8 bits per pixel.
std::uint32_t PackedIndex(const std::uint8_t* row, std::uint32_t bits, std::size_t x) {
  const std::size_t bit = x * bits;
  const std::uint32_t byte = row[bit / 8];
  const std::uint32_t shift = 8 - bits - static_cast<std::uint32_t>(bit % 8);
  return (byte >> shift) & ((1u << bits) - 1u);
}

bool IndexOutOfPalette(std::uint32_t index, const BmpLayout& layout, std::string& reason) {
  if (index < layout.Colours) return false;
  reason = "pixel index " + std::to_string(index) + " past the palette of " +
           std::to_string(layout.Colours) + " colours";
  return true;
}

bool CheckUncompressed(const std::uint8_t* data, std::size_t size, const BmpLayout& layout,
                       std::string& reason) {
  const std::size_t stride = RowStride(layout);
  const std::size_t height = static_cast<std::size_t>(layout.Height);
  if ((size - layout.PixelOffset) / stride < height) {
    reason = "truncated pixel data";
    return false;
  }
  if (layout.BitCount > 8 || layout.Colours >= (1u << layout.BitCount)) return true;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data + layout.PixelOffset + y * stride;
    for (std::size_t x = 0; x < static_cast<std::size_t>(layout.Width); ++x) {
      if (IndexOutOfPalette(PackedIndex(row, layout.BitCount, x), layout, reason)) return false;
    }
  }
  return true;
}

// Walks the stream as a decoder would, from the bottom row up, without writing anything.
bool CheckRle(const std::uint8_t* data, std::size_t size, const BmpLayout& layout,
              std::string& reason) {
  const bool rle8 = layout.Compression == BmpCompressionRle8;
  const std::size_t width = static_cast<std::size_t>(layout.Width);
  const std::size_t height = static_cast<std::size_t>(layout.Height);
  std::size_t x = 0;
  std::size_t y = 0;
  std::size_t pos = layout.PixelOffset;
  const auto placePixels = [&](std::size_t count) {
    if (y >= height) {
      reason = "RLE data past the last row";
      return false;
    }
    if (count > width - x) {
      reason = "RLE run past the end of a row";
      return false;
    }
    return true;
  };
  for (;;) {
    if (pos >= size) {
      reason = "RLE data has no end marker";
      return false;
    }
    if (size - pos < 2) {
      reason = data[pos] == 0 ? "RLE data ends inside an escape" : "truncated RLE data";
      return false;
    }
    const std::size_t count = data[pos];
    const std::uint32_t value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      if (!placePixels(count)) return false;
      if (rle8) {
        if (IndexOutOfPalette(value, layout, reason)) return false;
      } else {
        if (IndexOutOfPalette(value >> 4, layout, reason)) return false;
        if (count > 1 && IndexOutOfPalette(value & 0x0Fu, layout, reason)) return false;
      }
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        if (y > height) {
          reason = "RLE data past the last row";
          return false;
        }
        break;
      case 1:  // end of bitmap
        return true;
      case 2: {  // delta: move right and up
        if (size - pos < 2) {
          reason = "RLE data ends inside an escape";
          return false;
        }
        const std::size_t dx = data[pos];
        const std::size_t dy = data[pos + 1];
        pos += 2;
        if (dx > width - x || y + dy >= height) {
          reason = "RLE delta past the edge of the image";
          return false;
        }
        x += dx;
        y += dy;
        break;
      }
      default: {  // absolute run of `value` pixels, padded to an even byte count
        const std::size_t bytes = rle8 ? value : (value + 1) / 2;
        const std::size_t padded = bytes + (bytes & 1);
        if (size - pos < padded) {
          reason = "RLE data ends inside an escape";
          return false;
        }
        if (!placePixels(value)) return false;
        for (std::size_t i = 0; i < value; ++i) {
          const std::uint32_t index = rle8 ? data[pos + i] : PackedIndex(data + pos, 4, i);
          if (IndexOutOfPalette(index, layout, reason)) return false;
        }
        x += value;
        pos += padded;
        break;
      }
    }
  }
}

}  // namespace

bool CheckBmpPixels(const std::uint8_t* data, std::size_t size, const BmpLayout& layout,
                    std::string& reason) {
  if (layout.Compression == BmpCompressionRle8 || layout.Compression == BmpCompressionRle4) {
    return CheckRle(data, size, layout, reason);
  }
  return CheckUncompressed(data, size, layout, reason);
}

}  // namespace hillmesh
