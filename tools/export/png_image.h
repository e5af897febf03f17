// PNG files of the export tool's own pictures, encoded by libpng: 8-bit RGB for a material's
// picture, 16-bit grey for a height map, with text chunks. Decodes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hillmesh {

struct PngPicture {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  bool Grey16 = false;  // 16-bit grey; otherwise 8-bit RGB
  // Rows top-down; RGB: three bytes a pixel; grey: one sample a pixel.
  std::vector<std::uint8_t> Rgb;
  std::vector<std::uint16_t> Grey;
  std::vector<std::pair<std::string, std::string>> Texts;  // keyword, text (Latin-1)
};

// The PNG file's bytes; false with libpng's reason in `error`.
bool EncodePng(const PngPicture& picture, std::vector<unsigned char>& out, std::string& error);

}  // namespace hillmesh
