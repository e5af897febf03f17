// The case tables shared by the texture tests and the seed-corpus generator (bmp_cases.h).
// Every good image has a red top-left pixel, a blue bottom-right one and green elsewhere, so
// a flipped, shifted or mis-padded decode shows at one of the two corners.
#include "bmp_cases.h"

#include <climits>

#include "bmp_builder.h"

namespace hillmesh {

namespace {

constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Blue = 0x0000FF;
constexpr Rgba8 RedPixel{255, 0, 0, 255};
constexpr Rgba8 GreenPixel{0, 255, 0, 255};
constexpr Rgba8 BluePixel{0, 0, 255, 255};

// The corner picture in whatever values the depth stores.
std::function<std::uint32_t(int, int)> Corners(int width, int height, std::uint32_t topLeft,
                                               std::uint32_t bottomRight, std::uint32_t rest) {
  return [=](int x, int y) {
    if (x == 0 && y == 0) return topLeft;
    if (x == width - 1 && y == height - 1) return bottomRight;
    return rest;
  };
}

// Palette order for the indexed pictures: 0 green (the rest), 1 red, 2 blue.
const std::vector<std::uint32_t> ThreeColours{Green, Red, Blue};

BmpLayout Indexed(std::uint16_t bits, int width, int height) {
  BmpLayout layout;
  layout.BitCount = bits;
  layout.Width = width;
  layout.Height = height;
  // One bit has room for two colours only: the bottom-right corner is then green too.
  const std::uint32_t bottomRight = bits == 1 ? 0 : 2;
  layout.Palette.assign(ThreeColours.begin(), ThreeColours.begin() + (bits == 1 ? 2 : 3));
  layout.Palette.resize(std::size_t{1} << bits, 0);
  layout.Pixels = PackRows(width, height, bits, false, Corners(width, height, 1, bottomRight, 0));
  return layout;
}

BmpLayout Direct(std::uint16_t bits, int width, int height, std::uint32_t red, std::uint32_t blue,
                 std::uint32_t green) {
  BmpLayout layout;
  layout.BitCount = bits;
  layout.Width = width;
  layout.Height = height;
  layout.Pixels = PackRows(width, height < 0 ? -height : height, bits, height < 0,
                           Corners(width, height < 0 ? -height : height, red, blue, green));
  return layout;
}

BmpLayout Rgb24(int width, int height) { return Direct(24, width, height, Red, Blue, Green); }

BmpLayout Rle(std::uint16_t bits, int width, int height, std::vector<std::uint8_t> stream) {
  BmpLayout layout;
  layout.BitCount = bits;
  layout.Compression = bits == 8 ? 1 : 2;
  layout.Width = width;
  layout.Height = height;
  layout.Palette = ThreeColours;
  layout.ColoursUsed = 3;
  layout.Pixels = std::move(stream);
  return layout;
}

// A valid 4 x 3 RLE8 stream of the corner picture, bottom row first.
const std::vector<std::uint8_t> GoodRle8{
    3, 0, 1, 2, 0, 0,              // bottom row: three green, one blue
    0, 4, 0, 0, 0, 0,              // middle row as an absolute run
    0, 0, 1, 1, 0, 3, 0, 0, 0, 0,  // top row: red, then an odd absolute run of three, padded
    0, 1};

std::vector<std::uint8_t> Patched(const BmpLayout& layout, std::size_t offset,
                                  std::uint32_t value) {
  std::vector<std::uint8_t> bytes = BuildBmp(layout);
  PutU32(bytes, offset, value);
  return bytes;
}

std::vector<std::uint8_t> Patched16(const BmpLayout& layout, std::size_t offset,
                                    std::uint16_t value) {
  std::vector<std::uint8_t> bytes = BuildBmp(layout);
  PutU16(bytes, offset, value);
  return bytes;
}

std::vector<std::uint8_t> Cut(const BmpLayout& layout, std::size_t size) {
  std::vector<std::uint8_t> bytes = BuildBmp(layout);
  bytes.resize(size);
  return bytes;
}

// Offsets in the file of the info-header fields that the bad cases patch.
constexpr std::size_t HeaderSizeAt = 14;
constexpr std::size_t PixelOffsetAt = 10;
constexpr std::size_t WidthAt = 18;
constexpr std::size_t HeightAt = 22;
constexpr std::size_t PlanesAt = 26;
constexpr std::size_t BitCountAt = 28;
constexpr std::size_t CompressionAt = 30;

BmpLayout Masked(std::uint16_t bits, std::uint32_t header, std::vector<std::uint32_t> masks) {
  BmpLayout layout = Direct(bits, 2, 2, 0, 0, 0);
  layout.HeaderSize = header;
  layout.Compression = 3;
  layout.Masks = std::move(masks);
  return layout;
}

}  // namespace

std::vector<GoodBmpCase> GoodBmpCases() {
  std::vector<GoodBmpCase> cases;
  const auto add = [&](std::string name, const BmpLayout& layout, Rgba8 bottomRight = BluePixel) {
    const std::int32_t height = layout.Height < 0 ? -layout.Height : layout.Height;
    cases.push_back(
        {std::move(name), BuildBmp(layout), layout.Width, height, RedPixel, bottomRight});
  };
  add("Palette1Bit3Wide", Indexed(1, 3, 2), GreenPixel);
  add("Palette1Bit9Wide", Indexed(1, 9, 3), GreenPixel);
  add("Palette4Bit3Wide", Indexed(4, 3, 2));
  add("Palette4Bit5Wide", Indexed(4, 5, 3));
  add("Palette8Bit3Wide", Indexed(8, 3, 2));
  {
    BmpLayout shortPalette = Indexed(8, 5, 2);
    shortPalette.Palette.resize(3);
    shortPalette.ColoursUsed = 3;
    add("Palette8BitThreeColours", shortPalette);
  }
  for (int width = 1; width <= 4; ++width) {
    // A 1-pixel-wide, 1-high image has one pixel, red.
    add("Rgb24Wide" + std::to_string(width), Rgb24(width, 2));
  }
  add("Rgb24TopDown", Rgb24(3, -3));
  add("Rgb24OnePixel", Rgb24(1, 1), RedPixel);
  add("Rgb16Default555", Direct(16, 3, 2, 0x7C00, 0x001F, 0x03E0));
  {
    BmpLayout rgb565 = Direct(16, 3, 2, 0xF800, 0x001F, 0x07E0);
    rgb565.Compression = 3;
    rgb565.Masks = {0xF800, 0x07E0, 0x001F};
    add("BitFields565", rgb565);
  }
  // The top byte of a plain 32-bit pixel is not alpha for the texture: it comes out opaque.
  add("Rgb32", Direct(32, 2, 3, 0x00FF0000, 0x800000FF, 0x1200FF00));
  add("Rgb32TopDown", Direct(32, 2, -2, 0x00FF0000, 0x000000FF, 0x0000FF00));
  {
    BmpLayout rgb8888 = Direct(32, 3, 2, 0x00FF0000, 0x000000FF, 0x0000FF00);
    rgb8888.Compression = 3;
    rgb8888.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    add("BitFields8888", rgb8888);
  }
  {
    // Channels in an unusual order, with an alpha mask that must still give opaque pixels.
    BmpLayout v5 = Direct(32, 3, 2, 0x000000FF, 0x00FF0000, 0x0000FF00);
    v5.HeaderSize = 124;
    v5.Compression = 3;
    v5.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    add("V5HeaderBitFields", v5);
  }
  // Masks in no standard pixel order, decoded by the masks: each channel's value v of n bits
  // comes out as v * 255 / (2^n - 1) rounded to the nearest. The corners show the scaling.
  const auto addScaled = [&](std::string name, const BmpLayout& layout, Rgba8 topLeft,
                             Rgba8 bottomRight) {
    const std::int32_t height = layout.Height < 0 ? -layout.Height : layout.Height;
    cases.push_back(
        {std::move(name), BuildBmp(layout), layout.Width, height, topLeft, bottomRight});
  };
  {
    // Red in the top byte, green in bits 4 to 11, blue in bits 0 to 3. Top left: red 0xFF;
    // bottom right: green 0x80 (128), blue 5 of 15 (85).
    BmpLayout layout = Direct(32, 3, 2, 0xFF000000, 0x00000805, 0x00000FF0);
    layout.Compression = 3;
    layout.Masks = {0xFF000000, 0x00000FF0, 0x0000000F};
    addScaled("BitFields32RedTopGreenMiddle", layout, RedPixel, {0, 128, 85, 255});
  }
  {
    // 16 bits of red, 8 of green, 4 of blue and 4 of alpha. Top left: red 0x8000 (32768 of
    // 65535: 127.502, so 128) with alpha 3; bottom right: green 0x40 (64), blue 15 (255),
    // alpha 15; alpha never reaches the texture.
    BmpLayout layout = Direct(32, 3, -2, 0x30008000, 0xFF400000, 0x00FF0000);
    layout.HeaderSize = 56;
    layout.Compression = 3;
    layout.Masks = {0x0000FFFF, 0x00FF0000, 0x0F000000, 0xF0000000};
    addScaled("BitFields32WideRedWithAlpha", layout, {128, 0, 0, 255}, {0, 64, 255, 255});
  }
  {
    // 16 bits: red 4 bits low, green 6 bits (4 to 9), blue 6 bits high. Top left: red 8 of 15
    // (136); bottom right: green 1 of 63 (4.05, so 4), blue 63 (255).
    BmpLayout layout = Direct(16, 3, 2, 0x0008, 0xFC10, 0x03F0);
    layout.Compression = 3;
    layout.Masks = {0x000F, 0x03F0, 0xFC00};
    addScaled("BitFields16BlueHigh", layout, {136, 0, 0, 255}, {0, 4, 255, 255});
  }
  {
    // 16 bits with one bit of alpha: red 3 bits, green 6 (3 to 8), blue 6 (9 to 14), alpha
    // bit 15. Top left: red 7 (255), alpha set; bottom right: red 2 of 7 (72.9, so 73), blue
    // 32 of 63 (129.5, so 130), alpha clear, still opaque.
    BmpLayout layout = Direct(16, 3, 2, 0x8007, 0x4002, 0x01F8);
    layout.HeaderSize = 108;
    layout.Compression = 3;
    layout.Masks = {0x0007, 0x01F8, 0x7E00, 0x8000};
    addScaled("BitFields16WithAlphaBit", layout, RedPixel, {73, 0, 130, 255});
  }
  {
    // One bit per channel: 0 or 255.
    BmpLayout layout = Direct(32, 3, 2, 0x20000, 0x1, 0x10000);
    layout.Compression = 3;
    layout.Masks = {0x20000, 0x10000, 0x1};
    addScaled("BitFields32OneBitChannels", layout, RedPixel, BluePixel);
  }
  for (std::uint32_t header : {52u, 56u, 108u, 124u}) {
    BmpLayout layout = Rgb24(3, 2);
    layout.HeaderSize = header;
    add("Rgb24Header" + std::to_string(header), layout);
  }
  {
    BmpLayout core = Rgb24(3, 2);
    core.HeaderSize = 12;
    add("CoreHeaderRgb24", core);
    BmpLayout corePalette = Indexed(8, 3, 2);
    corePalette.HeaderSize = 12;
    add("CoreHeaderPalette8Bit", corePalette);
  }
  add("Rle8", Rle(8, 4, 3, GoodRle8));
  // A delta skips the middle row, which then reads as index 0 (green).
  add("Rle8Delta", Rle(8, 4, 3, {3, 0, 1, 2, 0, 0, 0, 2, 0, 1, 1, 1, 3, 0, 0, 1}));
  add("Rle4", Rle(4, 5, 2,
                  {4, 0x00, 1, 0x20, 0, 0,        // bottom row: four green, one blue
                   0, 5, 0x10, 0x00, 0x00, 0x00,  // top row: absolute run of five, padded
                   0, 0, 0, 1}));
  return cases;
}

std::vector<BadBmpCase> BadBmpCases() {
  std::vector<BadBmpCase> cases;
  const auto add = [&](std::string name, std::vector<std::uint8_t> bytes, std::string reason,
                       std::int32_t maxDimension = 8192) {
    cases.push_back({std::move(name), std::move(bytes), std::move(reason), maxDimension});
  };
  const BmpLayout rgb = Rgb24(4, 3);
  const std::string noSignature = "not a BMP file (no 'BM' signature)";

  add("Empty", {}, "file is empty");
  add("ThirteenBytes", Cut(rgb, 13), "truncated header");
  {
    std::vector<std::uint8_t> wrongMagic = BuildBmp(rgb);
    wrongMagic[1] = 'A';
    add("WrongMagic", wrongMagic, noSignature);
  }
  add("PngSignature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D',
                       'R',  0,   0,   0,   1,    0,    0,    0,    1, 8, 2, 0,  0,   0},
      noSignature);
  for (std::uint32_t header : {0u, 16u, 64u, 66u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    add("HeaderSize" + std::to_string(header), Patched(rgb, HeaderSizeAt, header),
        "unsupported header size " + std::to_string(header));
  }
  {
    BmpLayout v5 = rgb;
    v5.HeaderSize = 124;
    add("HeaderPastEnd", Cut(v5, 100), "truncated header");
  }
  add("WidthZero", Patched(rgb, WidthAt, 0), "invalid width 0");
  add("WidthMinusOne", Patched(rgb, WidthAt, 0xFFFFFFFFu), "invalid width -1");
  add("HeightZero", Patched(rgb, HeightAt, 0), "invalid height 0");
  add("HeightIntMin", Patched(rgb, HeightAt, 0x80000000u), "invalid height -2147483648");
  add("WidthOverSideLimit", Patched(rgb, WidthAt, 8193), "exceeds the size limit of 8192");
  add("HeightOverSideLimit", Patched(rgb, HeightAt, static_cast<std::uint32_t>(-8193)),
      "exceeds the size limit of 8192");
  add("OverTextureLimit", BuildBmp(Rgb24(64, 1)), "exceeds the size limit of 32", 32);
  {
    BmpLayout huge = Rgb24(4097, 4097);
    huge.Pixels.clear();
    add("OverPixelLimit", BuildBmp(huge), "has more than 16777216 pixels");
    BmpLayout bomb;
    bomb.BitCount = 32;
    bomb.Width = 23170;
    bomb.Height = 23170;
    add("HeaderOnlyBomb", BuildBmp(bomb), "exceeds the size limit");
    // Two-byte RLE streams pass every other check, so only the caps stand between these
    // headers and a decoder that sizes its surface from them.
    add("RleBombSides", BuildBmp(Rle(8, 23170, 23170, {0, 1})), "exceeds the size limit of 8192");
    add("RleBombPixels", BuildBmp(Rle(8, 8192, 8192, {0, 1})), "has more than 16777216 pixels");
  }
  add("CutAfterOneRow", Cut(rgb, 54 + 12), "truncated pixel data");
  add("OnePixelShort", Cut(rgb, 54 + 36 - 1), "truncated pixel data");
  add("PixelOffsetZero", Patched(rgb, PixelOffsetAt, 0),
      "pixel data offset 0 is inside the header");
  add("PixelOffsetInHeader", Patched(rgb, PixelOffsetAt, 30), "is inside the header");
  add("PixelOffsetPastEnd", Patched(rgb, PixelOffsetAt, 54 + 36), "is past the end of the file");
  add("PixelOffsetHuge", Patched(rgb, PixelOffsetAt, 0xFFFFFFF0u), "is past the end of the file");
  add("PlanesZero", Patched16(rgb, PlanesAt, 0), "planes must be 1, not 0");
  add("PlanesTwo", Patched16(rgb, PlanesAt, 2), "planes must be 1, not 2");
  for (std::uint16_t bits : {0, 2, 3, 7, 12, 48}) {
    add("BitDepth" + std::to_string(bits), Patched16(rgb, BitCountAt, bits),
        "unsupported bit depth " + std::to_string(bits));
  }
  {
    BmpLayout tooMany = Indexed(8, 3, 2);
    tooMany.Palette.resize(300);
    tooMany.ColoursUsed = 300;
    add("Palette300Colours", BuildBmp(tooMany), "palette of 300 colours is too large for 8 bits");
    BmpLayout cutPalette = Indexed(8, 3, 2);
    cutPalette.Pixels.clear();
    add("PaletteCut", Cut(cutPalette, 54 + 100), "truncated palette");
  }
  {
    // Three colours declared; the top-left pixel uses index 7.
    BmpLayout pastPalette = Indexed(8, 3, 2);
    pastPalette.Palette.resize(3);
    pastPalette.ColoursUsed = 3;
    pastPalette.Pixels = PackRows(3, 2, 8, false, Corners(3, 2, 7, 2, 0));
    add("Palette8BitIndexPast", BuildBmp(pastPalette), "pixel index 7 past the palette of 3");
    BmpLayout onePastPalette = Indexed(4, 3, 2);
    onePastPalette.Palette.resize(3);
    onePastPalette.ColoursUsed = 3;
    onePastPalette.Pixels = PackRows(3, 2, 4, false, Corners(3, 2, 1, 3, 0));
    add("Palette4BitIndexPast", BuildBmp(onePastPalette), "pixel index 3 past the palette of 3");
    BmpLayout oneColour = Indexed(1, 3, 2);
    oneColour.Palette.resize(1);
    oneColour.ColoursUsed = 1;
    add("Palette1BitIndexPast", BuildBmp(oneColour), "pixel index 1 past the palette of 1");
  }
  const std::string badMasks = "invalid bit-field masks";
  add("Masks880", BuildBmp(Masked(16, 40, {0xFF00, 0x00FF, 0})), badMasks);
  add("MasksOverlapping", BuildBmp(Masked(16, 40, {0xF800, 0x0FE0, 0x001F})), badMasks);
  add("MasksNotContiguous", BuildBmp(Masked(16, 40, {0xF000, 0x07E0, 0x081F})), badMasks);
  add("MasksPastDepth", BuildBmp(Masked(16, 40, {0x1F0000, 0x07E0, 0x001F})), badMasks);
  add("AlphaMaskOverlapping",
      BuildBmp(Masked(32, 56, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FF0000})), badMasks);
  add("MasksCut", Cut(Masked(16, 40, {0xF800, 0x07E0, 0x001F}), 54 + 6),
      "truncated bit-field masks");
  {
    BmpLayout fields8 = Indexed(8, 3, 2);
    fields8.Compression = 3;
    add("BitFieldsAt8Bits", BuildBmp(fields8), "compression 3 is not valid at 8 bits");
    BmpLayout fields24 = Rgb24(3, 2);
    fields24.Compression = 3;
    fields24.Masks = {0xFF0000, 0x00FF00, 0x0000FF};
    add("BitFieldsAt24Bits", BuildBmp(fields24), "compression 3 is not valid at 24 bits");
  }
  for (std::uint32_t compression : {4u, 5u, 6u}) {
    add("Compression" + std::to_string(compression), Patched(rgb, CompressionAt, compression),
        "unsupported compression " + std::to_string(compression));
  }
  add("Rle8At24Bits", Patched(rgb, CompressionAt, 1), "compression 1 is not valid at 24 bits");
  add("Rle4At8Bits", Patched(Indexed(8, 3, 2), CompressionAt, 2),
      "compression 2 is not valid at 8 bits");
  add("Rle8TopDown", BuildBmp(Rle(8, 4, -3, GoodRle8)), "top-down RLE is invalid");

  // Hostile RLE streams on a 4 x 3 image.
  const auto rle8 = [](std::vector<std::uint8_t> stream) {
    return BuildBmp(Rle(8, 4, 3, std::move(stream)));
  };
  add("RleRunPastRow", rle8({5, 0, 0, 1}), "RLE run past the end of a row");
  add("RleRunsAddUpPastRow", rle8({3, 0, 2, 0, 0, 1}), "RLE run past the end of a row");
  add("RleAbsolutePastRow", rle8({0, 6, 0, 0, 0, 0, 0, 0, 0, 1}), "RLE run past the end of a row");
  add("RleDeltaPastRight", rle8({2, 0, 0, 2, 3, 0, 0, 1}), "RLE delta past the edge of the image");
  add("RleDeltaPastTop", rle8({0, 2, 0, 3, 0, 1}), "RLE delta past the edge of the image");
  add("RleRowsPastTop", rle8({0, 0, 0, 0, 0, 0, 1, 0, 0, 1}), "RLE data past the last row");
  add("RleLineEndsPastTop", rle8({0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), "RLE data past the last row");
  add("RleNoEndMarker", rle8({4, 0, 0, 0, 4, 0}), "RLE data has no end marker");
  add("RleEndsAfterEscape", rle8({4, 0, 0}), "RLE data ends inside an escape");
  add("RleEndsInsideDelta", rle8({0, 2, 1}), "RLE data ends inside an escape");
  add("RleEndsInsideAbsolute", rle8({0, 4, 0, 0}), "RLE data ends inside an escape");
  add("RleAbsoluteMissingPad", rle8({0, 3, 0, 0, 0}), "RLE data ends inside an escape");
  add("RleEndsInsideRun", rle8({4}), "truncated RLE data");
  add("Rle8IndexPastPalette", rle8({2, 9, 0, 1}), "pixel index 9 past the palette of 3");
  add("Rle8AbsoluteIndexPastPalette", rle8({0, 3, 1, 2, 3, 0, 0, 1}),
      "pixel index 3 past the palette of 3");
  add("Rle4IndexPastPalette", BuildBmp(Rle(4, 4, 3, {2, 0x05, 0, 1})),
      "pixel index 5 past the palette of 3");
  add("Rle4AbsoluteIndexPastPalette", BuildBmp(Rle(4, 4, 3, {0, 3, 0x01, 0x40, 0, 1})),
      "pixel index 4 past the palette of 3");
  add("Rle4RunPastRow", BuildBmp(Rle(4, 4, 3, {5, 0x11, 0, 1})), "RLE run past the end of a row");
  return cases;
}

}  // namespace hillmesh
