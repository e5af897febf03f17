// The PNG writer: check sums against their published values, and a file whose chunks, CRCs
// and image data decode back to the pixels (zlib inflates the stored blocks here).
#include "support/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string_view>

namespace hillmesh {

namespace {

// A view of the same characters without a copy, valid as long as the text behind `s`; the literals
// passed here outlive the call.
std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Reads back what the writer stores most significant byte first. The indexing is unchecked, so
// four bytes must exist from `at`.
std::uint32_t Big32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The empty inputs pin the starting values: 0 for the CRC, 1 for Adler-32.
TEST(PngWriter, CheckSumsMatchTheirReferenceValues) {
  EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32(Bytes("")), 0u);
  EXPECT_EQ(Adler32(Bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(Adler32(Bytes("")), 1u);
}

// Sizes around the 65535-byte limit of one stored block: one block, exactly full, two.
class PngRoundTrip : public ::testing::TestWithParam<std::pair<int, int>> {};

// Walks the chunks of an encoded picture, then inflates the gathered IDAT data and compares it
// pixel by pixel, so framing and content are checked separately.
TEST_P(PngRoundTrip, ChunksAreValidAndPixelsComeBack) {
  const auto [width, height] = GetParam();
  RgbImage image{width, height, {}};
  // Each channel follows its own pattern, so swapped channels or axes show up: (1,0) is 0x070001
  // and (0,1) is 0x000D01. The mask drops what spills over bit 23 at larger x.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.Pixels.push_back(static_cast<std::uint32_t>((x * 7) << 16 | (y * 13) << 8 | (x ^ y)) &
                             0xFFFFFF);
  const std::vector<std::uint8_t> png = EncodePng(image);

  ASSERT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  std::vector<std::uint8_t> idat;
  std::vector<std::string> order;
  // Offsets from `at`: length 0, type 4, data 8, CRC 8 + length. A chunk takes 12 + length bytes,
  // so IHDR with its 13 data bytes runs from 8 to 33.
  for (std::size_t at = 8; at < png.size();) {
    const std::uint32_t length = Big32(png, at);
    const std::string type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    order.push_back(type);
    ASSERT_EQ(Crc32(std::span(png).subspan(at + 4, length + 4)), Big32(png, at + 8 + length))
        << type;
    if (type == "IHDR") {
      EXPECT_EQ(Big32(png, at + 8), static_cast<std::uint32_t>(width));
      EXPECT_EQ(Big32(png, at + 12), static_cast<std::uint32_t>(height));
      EXPECT_EQ(png[at + 16], 8);  // bit depth
      EXPECT_EQ(png[at + 17], 2);  // truecolour
    }
    if (type == "IDAT") idat.insert(idat.end(), png.data() + at + 8, png.data() + at + 8 + length);
    at += 12 + length;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  // Exactly the expected size: longer data makes uncompress fail, and shorter data is caught by
  // comparing `rawLength`, which uncompress sets to the bytes it produced. It also verifies the
  // Adler-32 trailer.
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(height) * (1 + 3 * width));
  uLongf rawLength = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawLength, idat.data(), idat.size()), Z_OK);
  ASSERT_EQ(rawLength, raw.size());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + static_cast<std::size_t>(y) * (1 + 3 * width);
    ASSERT_EQ(row[0], 0) << "filter of row " << y;
    for (int x = 0; x < width; ++x) {
      // The offsets start at 1 to step over the row's filter byte.
      const std::uint32_t p =
          std::uint32_t{row[1 + 3 * x]} << 16 | std::uint32_t{row[2 + 3 * x]} << 8 | row[3 + 3 * x];
      ASSERT_EQ(p, image.At(x, y)) << x << "," << y;
    }
  }
}

// 28 x 771 is 771 rows of 85 bytes: 65535, exactly one full block; one row more needs two.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(std::pair{1, 1}, std::pair{28, 771}, std::pair{28, 772},
                                           std::pair{400, 300}));

// The folder does not exist, so fopen fails and the message must begin from that branch, which
// puts the path in front of the system's reason.
TEST(PngWriter, UnwritablePathFailsNamingIt) {
  RgbImage image{1, 1, {0}};
  std::string error;
  EXPECT_FALSE(SavePng(image, "/nonexistent-folder/shot.png", error));
  EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos);
}

}  // namespace

}  // namespace hillmesh
