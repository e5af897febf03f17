// The PNG writer of png_writer.h, over libpng's simplified interface.
#include "support/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace hillmesh {

bool SavePng(const RgbImage& image, const std::string& path, std::string& error) {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(image.Width) * image.Height * 3);
  // Both limits matter when Pixels does not hold exactly Width x Height entries: missing pixels
  // stay black and surplus ones are dropped. The pixel 0x00FFCC00 is stored as the bytes FF, CC,
  // 00.
  for (std::size_t i = 0; i < image.Pixels.size() && 3 * i + 2 < rows.size(); ++i) {
    rows[3 * i] = static_cast<std::uint8_t>(image.Pixels[i] >> 16);
    rows[3 * i + 1] = static_cast<std::uint8_t>(image.Pixels[i] >> 8);
    rows[3 * i + 2] = static_cast<std::uint8_t>(image.Pixels[i]);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // libpng's simplified interface needs a zeroed structure with its version set before the first
  // call.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.Width);
  png.height = static_cast<png_uint_32>(image.Height);
  png.format = PNG_FORMAT_RGB;
  const bool encoded =
      png_image_write_to_stdio(&png, file, 0, rows.data(), image.Width * 3, nullptr) != 0;
  const int writeErrno = errno;
  // fclose flushes what stdio still buffers, so a full disk may show up only here; a failed close
  // therefore counts as a failed write.
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    error = path + ": " + (!encoded ? std::string(png.message) : std::strerror(writeErrno));
    png_image_free(&png);
    std::remove(path.c_str());  // nothing half-written
    return false;
  }
  return true;
}

}  // namespace hillmesh
