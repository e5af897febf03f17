// Header checks: BMP's file header and the size, planes and bit depth of its info header; PNG's
// signature and its first chunk, IHDR, with a size and a valid depth and colour type; JPEG's
// start-of-image marker followed by a marker.
#include "picture_kind.h"

namespace hillmesh {

namespace {

// Compares a file's first bytes with three header layouts and answers with the kind that fits, or
// None. Each test checks the header's length before it reads a field, so a short or empty file is
// simply not recognised. Multi-byte fields are put together byte by byte, BMP's from the low end
// and PNG's from the high end, so the host's byte order and alignment play no part.
std::uint32_t Little16(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8U);
}

std::uint32_t Little32(const unsigned char* p) { return Little16(p) | (Little16(p + 2) << 16U); }

std::uint32_t Big32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24U) | (static_cast<std::uint32_t>(p[1]) << 16U) |
         (static_cast<std::uint32_t>(p[2]) << 8U) | static_cast<std::uint32_t>(p[3]);
}

bool IsBmp(const unsigned char* h, std::size_t size, std::uint64_t fileSize) {
  // 30 bytes reach the end of the last field read below, the bit depth at 28.
  if (size < 30 || h[0] != 'B' || h[1] != 'M') return false;
  const std::uint32_t pixelsAt = Little32(h + 10);
  const std::uint32_t infoSize = Little32(h + 14);
  // Pixels must start after both headers and inside the file: at byte 54 or later for a 40-byte
  // info header. An infoSize large enough to wrap the sum is refused by the list of sizes below.
  if (pixelsAt < 14 + infoSize || pixelsAt >= fileSize) return false;
  std::uint32_t planes = 0;
  std::uint32_t bits = 0;
  if (infoSize == 12) {
    if (Little16(h + 18) == 0 || Little16(h + 20) == 0) return false;
    planes = Little16(h + 22);
    bits = Little16(h + 24);
  } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 ||
             infoSize == 108 || infoSize == 124) {
    const auto width = static_cast<std::int32_t>(Little32(h + 18));
    const auto height = static_cast<std::int32_t>(Little32(h + 22));
    // Height is signed because a negative one marks rows stored top-down; only zero is refused.
    if (width <= 0 || height == 0) return false;
    planes = Little16(h + 26);
    bits = Little16(h + 28);
  } else {
    return false;
  }
  return planes == 1 &&
         (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

bool IsPng(const unsigned char* h, std::size_t size) {
  constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 29) return false;
  for (std::size_t k = 0; k < 8; ++k) {
    if (h[k] != Signature[k]) return false;
  }
  if (Big32(h + 8) != 13 || h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') {
    return false;
  }
  const std::uint32_t depth = h[24];
  const std::uint32_t colour = h[25];
  const bool depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  const bool colourOk = colour == 0 || colour == 2 || colour == 3 || colour == 4 || colour == 6;
  return Big32(h + 16) != 0 && Big32(h + 20) != 0 && depthOk && colourOk;
}

bool IsJpeg(const unsigned char* h, std::size_t size) {
  // The fourth byte must be a marker code from 0xC0 to 0xFE, so FF D8 FF E0 passes.
  return size >= 4 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF && h[3] >= 0xC0 && h[3] != 0xFF;
}

}  // namespace

PictureKind RecognisePicture(const unsigned char* header, std::size_t size,
                             std::uint64_t fileSize) {
  // The three kinds begin with different bytes, so at most one test succeeds, in whatever order
  // they run.
  if (IsBmp(header, size, fileSize)) return PictureKind::Bmp;
  if (IsPng(header, size)) return PictureKind::Png;
  if (IsJpeg(header, size)) return PictureKind::Jpeg;
  return PictureKind::None;
}

}  // namespace hillmesh
