// Two tiny but complete pictures for the texture tests, written out byte by byte: a 2 x 2
// 24-bit BMP laid out from its format's header fields, and a 2 x 2 RGB PNG made by an
// independent encoder (zlib and CRC included), so that the tool's check sees real files.
#pragma once

#include <cstdint>
#include <string>

namespace hillmesh {

inline std::string SmallBmp(unsigned char shade = 0x80) {
  std::string bmp;
  const auto put = [&bmp](std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) bmp += static_cast<char>((value >> (8 * k)) & 0xFFU);
  };
  bmp += "BM";
  put(70, 4);  // file size: 14 + 40 + 2 rows of 8 bytes (6 of pixels, 2 of padding)
  put(0, 4);
  put(54, 4);  // pixels start after both headers
  put(40, 4);  // info header size
  put(2, 4);   // width
  put(2, 4);   // height, bottom row first
  put(1, 2);   // planes
  put(24, 2);  // bits per pixel
  put(0, 4);   // no compression
  put(16, 4);  // pixel bytes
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

}  // namespace hillmesh
