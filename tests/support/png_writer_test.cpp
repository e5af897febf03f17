// The PNG writer: a file that a PNG reader (libpng's own) decodes back to the same pixels, at
// sizes from one pixel to a screenshot's; and a path that cannot be written, named in the error.
#include "support/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace hillmesh {

namespace {

namespace fs = std::filesystem;

class PngRoundTrip : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PngRoundTrip, PixelsComeBack) {
  const auto [width, height] = GetParam();
  RgbImage image{width, height, {}};
  // Each channel follows its own function of the coordinates, so swapped channels, rows or columns
  // would show: x = 2, y = 1 gives 0x0E0D03. At larger coordinates the terms spill into the
  // neighbouring channel, and the mask clears what passes bit 23.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.Pixels.push_back(static_cast<std::uint32_t>((x * 7) << 16 | (y * 13) << 8 | (x ^ y)) &
                             0xFFFFFF);
  const fs::path path = fs::path(::testing::TempDir()) /
                        ("png_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
  std::string error;
  ASSERT_TRUE(SavePng(image, path.string(), error)) << error;

  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&read, path.c_str())) << read.message;
  EXPECT_EQ(read.width, static_cast<png_uint_32>(width));
  EXPECT_EQ(read.height, static_cast<png_uint_32>(height));
  EXPECT_EQ(read.format & PNG_FORMAT_FLAG_ALPHA, 0u);
  // Asks libpng for three bytes per pixel whatever the file holds. It must come before
  // PNG_IMAGE_SIZE, which works out the buffer from this format: 28 x 772 needs 64848 bytes.
  read.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(read));
  // A row stride of 0 means rows packed without padding, which the index below relies on.
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgb.data(), 0, nullptr)) << read.message;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* at = rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
      const std::uint32_t p = std::uint32_t{at[0]} << 16 | std::uint32_t{at[1]} << 8 | at[2];
      ASSERT_EQ(p, image.At(x, y)) << x << "," << y;
    }
  }
  fs::remove(path);
}

// The unequal sides make an exchanged width and height fail the checks.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(std::pair{1, 1}, std::pair{28, 772},
                                           std::pair{400, 300}));

// With no such folder, fopen fails before libpng is called.
TEST(PngWriter, UnwritablePathFailsNamingIt) {
  RgbImage image{1, 1, {0}};
  std::string error;
  EXPECT_FALSE(SavePng(image, "/nonexistent-folder/shot.png", error));
  EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos);
}

}  // namespace

}  // namespace hillmesh
