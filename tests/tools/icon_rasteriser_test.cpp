// The window icon's rasteriser on a small drawing whose pixels are worked by hand: at the 16
// pixel size a 16-unit view box puts one unit on one pixel, and each pixel takes 8 x 8 samples
// at (k + 0.5) / 8 of its side.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tool_process.h"

namespace hillmesh {

namespace {

const std::string Rasteriser = HILLMESH_ICON_RASTERISER;

// The numbers of the array the rasteriser writes, in order: each "0x" and eight hex digits
// followed by a comma.
std::vector<std::uint32_t> CardinalsOf(const std::string& source) {
  std::vector<std::uint32_t> cardinals;
  const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  for (std::size_t at = source.find("0x"); at != std::string::npos;
       at = source.find("0x", at + 2)) {
    const std::string digits = source.substr(at + 2, 8);
    if (digits.size() != 8 || at + 10 >= source.size() || source[at + 10] != ',') continue;
    bool allHex = true;
    for (const char c : digits) allHex = allHex && isHex(c);
    if (allHex) cardinals.push_back(static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16)));
  }
  return cardinals;
}

struct IconPixel {
  int X, Y;
  std::uint32_t Argb;
};

// An orange (#FF8000) square from the corner to (8.5, 8.5) on nothing. Pixel (8, y) for y < 8
// has its left 4 sample columns inside: alpha 32/64, 127.5 -> 128. Pixel (8, 8) has 4 x 4
// samples inside: alpha 16/64 * 255 = 63.75 -> 64. An edge pixel is as orange as the inside,
// its coverage in the alpha alone: 0x80 green stays 0x80, not halved to 0x40.
TEST(IconRasteriser, EdgePixelsKeepTheColourAndCarryTheCoverageInAlpha) {
  ScratchFolder folder;
  folder.Write("art.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">\n"
               "<rect x=\"0\" y=\"0\" width=\"8.5\" height=\"8.5\" fill=\"#ff8000\"/>\n"
               "</svg>\n");
  const ToolResult run = RunTool(Rasteriser, {folder.File("art.svg"), folder.File("icon.cpp")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::uint32_t> cardinals = CardinalsOf(ReadWholeFile(folder.File("icon.cpp")));
  // The 16 pixel size comes first: its width and height, then its rows from the top.
  ASSERT_GE(cardinals.size(), 2u + 16u * 16u);
  ASSERT_EQ(cardinals[0], 16u);
  ASSERT_EQ(cardinals[1], 16u);
  const auto pixel = [&](int x, int y) {
    return cardinals[2 + static_cast<std::size_t>(y * 16 + x)];
  };
  for (const IconPixel& expected :
       {IconPixel{0, 0, 0xFFFF8000}, IconPixel{7, 7, 0xFFFF8000}, IconPixel{8, 0, 0x80FF8000},
        IconPixel{8, 7, 0x80FF8000}, IconPixel{0, 8, 0x80FF8000}, IconPixel{8, 8, 0x40FF8000},
        IconPixel{9, 0, 0x00000000}, IconPixel{15, 15, 0x00000000}}) {
    EXPECT_EQ(pixel(expected.X, expected.Y), expected.Argb)
        << std::hex << "pixel (" << std::dec << expected.X << ", " << expected.Y << ")";
  }
}

// Where two colours share a pixel the colour is their mean by coverage: white over the left
// half of a black square's pixel column 4 (to 4.5) gives full alpha and 0x80 grey
// (127.5 -> 128).
TEST(IconRasteriser, SharedPixelsMixByCoverage) {
  ScratchFolder folder;
  folder.Write("art.svg",
               "<svg viewBox=\"0 0 16 16\">\n"
               "<rect width=\"16\" height=\"16\" fill=\"#000000\"/>\n"
               "<rect width=\"4.5\" height=\"16\" fill=\"#ffffff\"/>\n"
               "</svg>\n");
  const ToolResult run = RunTool(Rasteriser, {folder.File("art.svg"), folder.File("icon.cpp")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::uint32_t> cardinals = CardinalsOf(ReadWholeFile(folder.File("icon.cpp")));
  ASSERT_GE(cardinals.size(), 2u + 16u * 16u);
  EXPECT_EQ(cardinals[2 + 3], 0xFFFFFFFFu);
  EXPECT_EQ(cardinals[2 + 4], 0xFF808080u);
  EXPECT_EQ(cardinals[2 + 5], 0xFF000000u);
}

}  // namespace

}  // namespace hillmesh
