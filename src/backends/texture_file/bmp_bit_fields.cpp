// The bit-field decoder: 16- or 32-bit little-endian pixels, each channel found by its mask
// (one run of bits, as the header checks ensure) and scaled to 8 bits.
#include "backends/texture_file/bmp_bit_fields.h"

#include <cstddef>

namespace hillmesh {

namespace {

// One channel: where its bits start and the largest value they hold.
struct Channel {
  std::uint32_t Mask = 0;
  unsigned Shift = 0;
  std::uint64_t Max = 0;
};

Channel ChannelOf(std::uint32_t mask) {
  Channel c;
  c.Mask = mask;
  if (mask == 0) return c;
  while (((mask >> c.Shift) & 1u) == 0) ++c.Shift;
  c.Max = static_cast<std::uint64_t>(mask >> c.Shift);
  return c;
}

// value * 255 / max, rounded to the nearest (max is 2^n - 1, odd, so there are no ties).
std::uint8_t Scaled(std::uint32_t pixel, const Channel& c) {
  if (c.Max == 0) return 0;
  const std::uint64_t value = (pixel & c.Mask) >> c.Shift;
  return static_cast<std::uint8_t>((value * 255 + c.Max / 2) / c.Max);
}

}  // namespace

void DecodeBitFields(const std::uint8_t* data, const BmpLayout& layout, TextureImage& out) {
  const std::size_t width = static_cast<std::size_t>(layout.Width);
  const std::size_t height = static_cast<std::size_t>(layout.Height);
  const std::size_t bytesPerPixel = layout.BitCount / 8;
  const std::size_t stride = (width * layout.BitCount + 31) / 32 * 4;
  const Channel red = ChannelOf(layout.RedMask);
  const Channel green = ChannelOf(layout.GreenMask);
  const Channel blue = ChannelOf(layout.BlueMask);
  out.Rgba.resize(width * height * 4);
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t stored = layout.TopDown ? y : height - 1 - y;
    const std::uint8_t* row = data + layout.PixelOffset + stored * stride;
    std::uint8_t* target = out.Rgba.data() + y * width * 4;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + x * bytesPerPixel;
      std::uint32_t pixel =
          static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
      if (bytesPerPixel == 4) {
        pixel |=
            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
      }
      target[4 * x] = Scaled(pixel, red);
      target[4 * x + 1] = Scaled(pixel, green);
      target[4 * x + 2] = Scaled(pixel, blue);
      target[4 * x + 3] = 255;  // the file's alpha is not part of the texture
    }
  }
  out.Width = layout.Width;
  out.Height = layout.Height;
}

}  // namespace hillmesh
