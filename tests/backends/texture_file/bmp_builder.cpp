// The BMP writer behind the texture tests and the seed corpus (see bmp_builder.h).
#include "bmp_builder.h"

#include <cstdlib>

namespace hillmesh {

namespace {

// Stores the low byte first. Bits above the low sixteen are dropped, so a negative size cast to
// unsigned keeps its two's complement low half: -3 becomes FD FF.
void AppendU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  AppendU16(out, value & 0xFFFFu);
  AppendU16(out, value >> 16);
}

}  // namespace

// Overwrites bytes that already exist and never grows the vector: at() throws std::out_of_range
// when the offset is too large.
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  bytes.at(offset) = static_cast<std::uint8_t>(value);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  PutU16(bytes, offset, static_cast<std::uint16_t>(value));
  PutU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// The info block (header, masks, palette) is built first because its length decides the default
// pixel offset, which the 14-byte file header in front of it must state.
std::vector<std::uint8_t> BuildBmp(const BmpLayout& layout) {
  std::vector<std::uint8_t> info;
  AppendU32(info, layout.HeaderSize);
  if (layout.HeaderSize == 12) {
    // The core header holds 16-bit sizes and ends after the bit count, so Compression, ColoursUsed
    // and Masks are not written for it.
    AppendU16(info, static_cast<std::uint32_t>(layout.Width));
    AppendU16(info, static_cast<std::uint32_t>(layout.Height));
    AppendU16(info, layout.Planes);
    AppendU16(info, layout.BitCount);
  } else {
    AppendU32(info, static_cast<std::uint32_t>(layout.Width));
    AppendU32(info, static_cast<std::uint32_t>(layout.Height));
    AppendU16(info, layout.Planes);
    AppendU16(info, layout.BitCount);
    AppendU32(info, layout.Compression);
    AppendU32(info, static_cast<std::uint32_t>(layout.Pixels.size()));
    AppendU32(info, 2835);  // 72 dots per inch
    AppendU32(info, 2835);
    AppendU32(info, layout.ColoursUsed);
    AppendU32(info, 0);
    // The fields so far take 40 bytes and three masks take 12 more, so 52 is the smallest header
    // with room for them.
    const bool masksInHeader = layout.HeaderSize >= 52;
    if (masksInHeader) {
      for (std::uint32_t mask : layout.Masks) AppendU32(info, mask);
    }
    // This only ever lengthens the block: a HeaderSize of 0 or 16 is written as stated but still
    // followed by all 40 bytes of fields.
    if (info.size() < layout.HeaderSize) info.resize(layout.HeaderSize, 0);
    if (!masksInHeader) {
      for (std::uint32_t mask : layout.Masks) AppendU32(info, mask);
    }
  }
  for (std::uint32_t entry : layout.Palette) {
    info.push_back(static_cast<std::uint8_t>(entry));        // blue
    info.push_back(static_cast<std::uint8_t>(entry >> 8));   // green
    info.push_back(static_cast<std::uint8_t>(entry >> 16));  // red
    if (layout.HeaderSize != 12) info.push_back(0);
  }
  // With a 40-byte header and three colours this is 14 + 40 + 12 = 66.
  const std::uint32_t naturalOffset = static_cast<std::uint32_t>(14 + info.size());
  const std::uint32_t offset = layout.PixelOffset.value_or(naturalOffset);

  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  AppendU32(out, 0);  // file size, patched below
  AppendU32(out, 0);
  AppendU32(out, offset);
  out.insert(out.end(), info.begin(), info.end());
  // An offset beyond the natural one leaves a gap; a smaller one just points into the header.
  if (offset > out.size() && offset <= out.size() + 4096) out.resize(offset, 0);
  out.insert(out.end(), layout.Pixels.begin(), layout.Pixels.end());
  PutU32(out, 2, static_cast<std::uint32_t>(out.size()));
  return out;
}

std::vector<std::uint8_t> PackRows(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                   bool topDown,
                                   const std::function<std::uint32_t(int x, int y)>& value) {
  // Rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) /
  // 32 = 3 words, 12 bytes. Height must not be negative here; topDown carries the direction
  // instead.
  const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
  std::vector<std::uint8_t> out(stride * static_cast<std::size_t>(height), 0);
  for (int stored = 0; stored < height; ++stored) {
    const int y = topDown ? stored : height - 1 - stored;
    std::uint8_t* row = out.data() + static_cast<std::size_t>(stored) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = value(x, y);
      switch (bitCount) {
        case 1:
        case 2:
        case 4:
        case 8: {
          const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
          // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0.
          const unsigned shift = 8u - bitCount - static_cast<unsigned>(bit % 8);
          // Combining with OR relies on the zeroed buffer, and on v fitting in bitCount bits,
          // since extra bits would run into the pixel to the left.
          row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | ((v << shift) & 0xFFu));
          break;
        }
        default:
          // Low byte first, so 0xRRGGBB is stored as blue, green, red.
          for (unsigned b = 0; b < bitCount / 8u; ++b) {
            row[static_cast<std::size_t>(x) * (bitCount / 8u) + b] =
                static_cast<std::uint8_t>(v >> (8 * b));
          }
          break;
      }
    }
  }
  return out;
}

}  // namespace hillmesh
