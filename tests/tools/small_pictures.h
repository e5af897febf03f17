// Tiny but complete pictures for the texture tests, written out byte by byte: a 2 x 2 24-bit
// BMP laid out from its format's header fields (bottom row first, or top row first), a 2 x 2
// RGB PNG made by an independent encoder (zlib and CRC included), and an 8 x 8 grey baseline
// JPEG laid out from its segments, opening the three ways cameras and encoders open one.
#pragma once

#include <cstdint>
#include <string>

namespace hillmesh {

// A negative height stores the rows top row first.
inline std::string SmallBmp(unsigned char shade = 0x80, bool topDown = false) {
  std::string bmp;
  const auto put = [&bmp](std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) bmp += static_cast<char>((value >> (8 * k)) & 0xFFU);
  };
  bmp += "BM";
  put(70, 4);  // file size: 14 + 40 + 2 rows of 8 bytes (6 of pixels, 2 of padding)
  put(0, 4);
  put(54, 4);                          // pixels start after both headers
  put(40, 4);                          // info header size
  put(2, 4);                           // width
  put(topDown ? 0xFFFFFFFEU : 2U, 4);  // height: 2 (bottom row first) or -2 (top row first)
  put(1, 2);                           // planes
  put(24, 2);                          // bits per pixel
  put(0, 4);                           // no compression
  put(16, 4);                          // pixel bytes
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int row = 0; row < 2; ++row) {
    for (int k = 0; k < 6; ++k) bmp += static_cast<char>(shade + row * 16 + k);
    bmp += std::string(2, '\0');
  }
  return bmp;
}

inline std::string SmallPng() {
  static const unsigned char Bytes[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
      0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02,
      0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44,
      0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc2, 0x20, 0xe2,
      0xff, 0xff, 0xff, 0x00, 0x25, 0xea, 0x05, 0xfb, 0x2e, 0xb7, 0x51, 0x05, 0x00,
      0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  return std::string(reinterpret_cast<const char*>(Bytes), sizeof Bytes);
}

// What comes right after the start-of-image marker.
enum class JpegOpening {
  Jfif,   // an APP0 JFIF segment, as most encoders write
  Exif,   // an APP1 Exif segment, as cameras write
  Tables  // straight the quantisation table, with no application segment
};

// Mid-grey, every coefficient zero: one code of one bit each for the DC category 0 and for
// the end of block.
inline std::string SmallJpeg(JpegOpening opening) {
  std::string jpeg = "\xFF\xD8";
  const auto segment = [&jpeg](unsigned char marker, const std::string& body) {
    const std::size_t length = body.size() + 2;
    jpeg += '\xFF';
    jpeg += static_cast<char>(marker);
    jpeg += static_cast<char>(length >> 8U);
    jpeg += static_cast<char>(length & 0xFFU);
    jpeg += body;
  };
  using namespace std::string_literals;
  if (opening == JpegOpening::Jfif) segment(0xE0, "JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s);
  // The Exif header, then a little-endian TIFF header and an empty first directory.
  if (opening == JpegOpening::Exif) segment(0xE1, "Exif\0\0II*\0\x08\0\0\0\0\0\0\0\0\0"s);
  segment(0xDB, "\0"s + std::string(64, '\x01'));                       // table 0, all ones
  segment(0xC0, "\x08\0\x08\0\x08\x01\x01\x11\0"s);                     // 8 x 8, one component
  const std::string oneCode = "\x01"s + std::string(15, '\0') + "\0"s;  // one code of length 1
  segment(0xC4, "\x00"s + oneCode);                                     // DC table 0
  segment(0xC4, "\x10"s + oneCode);                                     // AC table 0
  segment(0xDA, "\x01\x01\0\0\x3F\0"s);                                 // scan of component 1
  jpeg += "\x3F\xFF\xD9";  // bits 0 (DC) and 0 (end of block), padded with ones; end of image
  return jpeg;
}

}  // namespace hillmesh
