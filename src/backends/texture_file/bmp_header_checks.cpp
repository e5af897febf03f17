// Header checks of the BMP reader: everything that the decoder would trust from the headers
// (sizes, depth, masks, palette, offsets) is held against the real file size here.
// The pixel data itself is checked in bmp_pixel_checks.cpp.
#include <climits>
#include <string>

#include "backends/texture_file/bmp_checks.h"
#include "backends/texture_file/texture_file.h"

namespace hillmesh {

namespace {

// The info header starts right after these 14 bytes, and its first four bytes give its own size.
constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of `p`. The caller must have checked that the bytes are there.
std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Keeps the sign: a negative height is how a file says that its rows run top-down.
std::int32_t ReadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(ReadU32(p)); }

bool IsKnownHeaderSize(std::uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool IsKnownBitCount(std::uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Expects a depth that IsKnownBitCount accepted, so uncompressed data needs no further test here.
// Bit fields are limited to the two pixel sizes that DecodeBitFields reads.
bool IsValidPair(std::uint32_t bits, std::uint32_t compression) {
  switch (compression) {
    case BmpCompressionNone: return true;
    case BmpCompressionRle8: return bits == 8;
    case BmpCompressionRle4: return bits == 4;
    case BmpCompressionBitFields: return bits == 16 || bits == 32;
    default: return false;
  }
}

// A usable channel mask is one run of set bits; zero is allowed only for alpha.
bool IsContiguous(std::uint32_t mask) {
  // Without this return the loop below would never end, as a zero mask has no set bit to stop at.
  if (mask == 0) return true;
  while ((mask & 1u) == 0) mask >>= 1;
  // The run now starts at bit 0, so adding one to a solid run clears it: 0111 & 1000 is 0, while
  // 101 & 110 leaves 100. A mask of all 32 bits wraps to 0 and passes too.
  return (mask & (mask + 1)) == 0;
}

// Reads 12 bytes at `masks`, or 16 with `haveAlpha`; the caller makes sure that they are in the
// file.
bool CheckMasks(const std::uint8_t* masks, bool haveAlpha, std::uint32_t bits,
                std::string& reason) {
  const std::uint32_t red = ReadU32(masks);
  const std::uint32_t green = ReadU32(masks + 4);
  const std::uint32_t blue = ReadU32(masks + 8);
  const std::uint32_t alpha = haveAlpha ? ReadU32(masks + 12) : 0;
  // The bits a pixel really has, 0xFFFF at 16 bits. Depth 32 is a case of its own because shifting
  // a 32-bit value by 32 is undefined.
  const std::uint32_t inDepth = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
  const std::uint32_t all[] = {red, green, blue, alpha};
  std::uint32_t seen = 0;
  bool ok = red != 0 && green != 0 && blue != 0;
  for (std::uint32_t mask : all) {
    // `seen` gathers the earlier channels, so a bit claimed twice fails. 0xF800, 0x07E0 and 0x001F
    // pass at 16 bits; a green of 0x0FE0 would share bit 11 with that red.
    ok = ok && IsContiguous(mask) && (mask & ~inDepth) == 0 && (mask & seen) == 0;
    seen |= mask;
  }
  if (!ok) reason = "invalid bit-field masks";
  return ok;
}

}  // namespace

bool CheckBmpHeaders(const std::uint8_t* data, std::size_t size, std::int32_t maxSide,
                     BmpLayout& layout, std::string& reason) {
  // Cleared first and filled only at the very end, so a failed check leaves no half-read values
  // behind.
  layout = {};
  if (size == 0) {
    reason = "file is empty";
    return false;
  }
  // The next reads need the signature and the header's size field, 18 bytes in all. A shorter file
  // is still told apart by its first two bytes.
  if (size < FileHeaderSize + 4) {
    if (size < 2 || data[0] != 'B' || data[1] != 'M') {
      reason = "not a BMP file (no 'BM' signature)";
    } else {
      reason = "truncated header";
    }
    return false;
  }
  if (data[0] != 'B' || data[1] != 'M') {
    reason = "not a BMP file (no 'BM' signature)";
    return false;
  }
  const std::uint32_t headerSize = ReadU32(data + FileHeaderSize);
  if (!IsKnownHeaderSize(headerSize)) {
    reason = "unsupported header size " + std::to_string(headerSize);
    return false;
  }
  // From here the fixed offsets below are in bounds: the furthest read ends 36 bytes into a header
  // of at least 40, or at byte 12 of the core header.
  if (size < FileHeaderSize + headerSize) {
    reason = "truncated header";
    return false;
  }
  const std::uint8_t* info = data + FileHeaderSize;
  const bool core = headerSize == CoreHeaderSize;
  // 64 bits wide, so that negating the height and multiplying the sides cannot overflow.
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t planes = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = BmpCompressionNone;
  std::uint32_t coloursUsed = 0;
  if (core) {
    // The core header has unsigned 16-bit sizes and neither a compression nor a colour count, so
    // those two keep their zero defaults.
    width = ReadU16(info + 4);
    height = ReadU16(info + 6);
    planes = ReadU16(info + 8);
    bits = ReadU16(info + 10);
  } else {
    width = ReadI32(info + 4);
    height = ReadI32(info + 8);
    planes = ReadU16(info + 12);
    bits = ReadU16(info + 14);
    compression = ReadU32(info + 16);
    coloursUsed = ReadU32(info + 32);
  }
  if (planes != 1) {
    reason = "planes must be 1, not " + std::to_string(planes);
    return false;
  }
  if (!IsKnownBitCount(bits)) {
    reason = "unsupported bit depth " + std::to_string(bits);
    return false;
  }
  if (compression > BmpCompressionBitFields) {
    reason = "unsupported compression " + std::to_string(compression);
    return false;
  }
  if (!IsValidPair(bits, compression)) {
    reason = "compression " + std::to_string(compression) + " is not valid at " +
             std::to_string(bits) + " bits";
    return false;
  }
  if (width < 1) {
    reason = "invalid width " + std::to_string(width);
    return false;
  }
  // INT_MIN has no positive counterpart; decoders that negate it overflow.
  if (height == 0 || height == INT_MIN) {
    reason = "invalid height " + std::to_string(height);
    return false;
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // The caller may tighten the general limit but not raise it.
  const std::int64_t side = maxSide < TextureMaxSide ? maxSide : TextureMaxSide;
  if (width > side || height > side) {
    reason = std::to_string(width) + " x " + std::to_string(height) +
             " exceeds the size limit of " + std::to_string(side);
    return false;
  }
  if (width * height > TextureMaxPixels) {
    reason = std::to_string(width) + " x " + std::to_string(height) + " has more than " +
             std::to_string(TextureMaxPixels) + " pixels";
    return false;
  }
  const bool rle = compression == BmpCompressionRle8 || compression == BmpCompressionRle4;
  // CheckRle walks the stream from the bottom row up, the only order it knows.
  if (rle && topDown) {
    reason = "top-down RLE is invalid";
    return false;
  }

  // The headers (and the masks that a 40-byte header keeps just after itself) end here.
  std::size_t headerEnd = FileHeaderSize + headerSize;
  std::uint32_t masks[4] = {};
  if (compression == BmpCompressionBitFields) {
    // A header of 52 bytes or more holds the masks at its offset 40, just where they follow a
    // 40-byte header. The same address serves both; only the end of the headers moves, to 14 + 40
    // + 12 = 66 in the second case.
    const bool masksInHeader = headerSize >= 52;
    if (!masksInHeader) {
      headerEnd += 12;
      if (size < headerEnd) {
        reason = "truncated bit-field masks";
        return false;
      }
    }
    if (!CheckMasks(info + InfoHeaderSize, headerSize >= 56, bits, reason)) return false;
    masks[0] = ReadU32(info + InfoHeaderSize);
    masks[1] = ReadU32(info + InfoHeaderSize + 4);
    masks[2] = ReadU32(info + InfoHeaderSize + 8);
    masks[3] = headerSize >= 56 ? ReadU32(info + InfoHeaderSize + 12) : 0;
  }

  std::uint32_t colours = 0;
  if (bits <= 8) {
    const std::uint32_t most = 1u << bits;
    if (coloursUsed > most) {
      reason = "palette of " + std::to_string(coloursUsed) + " colours is too large for " +
               std::to_string(bits) + " bits";
      return false;
    }
    // A count of zero stands for the full palette, 16 entries at 4 bits. A smaller count is kept,
    // and CheckBmpPixels then tests each index against it.
    colours = coloursUsed == 0 ? most : coloursUsed;
    const std::size_t entryBytes = core ? 3 : 4;
    // `size` is at least `headerEnd` by now, so the subtraction cannot wrap.
    if (size - headerEnd < colours * entryBytes) {
      reason = "truncated palette";
      return false;
    }
  }

  const std::uint32_t offset = ReadU32(data + 10);
  if (offset < headerEnd) {
    reason = "pixel data offset " + std::to_string(offset) + " is inside the header";
    return false;
  }
  // At least one byte of pixel data must exist; CheckUncompressed also relies on this when it
  // subtracts the offset from the size.
  if (offset >= size) {
    reason = "pixel data offset " + std::to_string(offset) + " is past the end of the file";
    return false;
  }

  layout.HeaderSize = headerSize;
  // The casts lose nothing, as both sides are within the limit, and the height is positive now.
  layout.Width = static_cast<std::int32_t>(width);
  layout.Height = static_cast<std::int32_t>(height);
  layout.TopDown = topDown;
  layout.BitCount = bits;
  layout.Compression = compression;
  layout.Colours = colours;
  layout.PixelOffset = offset;
  layout.RedMask = masks[0];
  layout.GreenMask = masks[1];
  layout.BlueMask = masks[2];
  layout.AlphaMask = masks[3];
  return true;
}

}  // namespace hillmesh
