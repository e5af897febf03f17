// The height map from hillmesh-export: a 16-bit grey PNG with one pixel per grid point of the
// level, seen from above (x to the right, -z up the picture), the lowest height 0 and the
// highest 65535, the two heights in text chunks; decoded by libpng and by Pillow, each pixel
// against the surface's height at its vertex.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tool_process.h"
#include "viewer_reference.h"

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;
const std::string Python = "/usr/bin/python3";

struct GreyPicture {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  int Depth = 0;
  bool Grey = false;
  std::vector<std::uint32_t> Pixels;  // rows top-down
  std::map<std::string, std::string> Texts;
};

void OnReadError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng's own reader with no transformation: the samples as the file stores them.
bool ReadRows(png_structp png, png_infop info, GreyPicture& out,
              std::vector<std::vector<png_byte>>& rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_info(png, info);
  out.Width = png_get_image_width(png, info);
  out.Height = png_get_image_height(png, info);
  out.Depth = png_get_bit_depth(png, info);
  out.Grey = png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY;
  rows.assign(out.Height, std::vector<png_byte>(png_get_rowbytes(png, info)));
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_read_image(png, pointers.data());
  png_read_end(png, info);
  png_textp texts = nullptr;
  int count = 0;
  png_get_text(png, info, &texts, &count);
  for (int k = 0; k < count; ++k) out.Texts[texts[k].key] = texts[k].text;
  return true;
}

bool DecodeWithLibpng(const std::string& path, GreyPicture& out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnReadError, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  std::vector<std::vector<png_byte>> rows;
  const bool read = ReadRows(png, info, out, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  if (!read || out.Depth != 16 || !out.Grey) return read;
  for (const auto& row : rows) {
    for (std::size_t k = 0; k + 1 < row.size(); k += 2) {
      out.Pixels.push_back((static_cast<std::uint32_t>(row[k]) << 8U) | row[k + 1]);
    }
  }
  return true;
}

constexpr const char* PillowScript = R"(
import json, sys
from PIL import Image
im = Image.open(sys.argv[1])
print(json.dumps({"mode": im.mode, "size": im.size, "pixels": list(im.getdata()),
                  "text": {k: v for k, v in im.info.items() if isinstance(v, str)}}))
)";

bool DecodeWithPillow(const std::string& path, GreyPicture& out, std::string& error) {
  if (::access(Python.c_str(), X_OK) != 0) {
    error = Python + " is missing (package python3-pil)";
    return false;
  }
  const ToolResult run = RunTool(Python, {"-c", PillowScript, path});
  if (run.Status != 0) {
    error = "Pillow: " + run.Err;
    return false;
  }
  const nlohmann::json decoded = nlohmann::json::parse(run.Out);
  // Pillow's mode for 16-bit grey; it holds the samples as they are.
  out.Grey = decoded.at("mode") == "I;16" || decoded.at("mode") == "I";
  out.Depth = 16;
  out.Width = decoded.at("size").at(0);
  out.Height = decoded.at("size").at(1);
  out.Pixels = decoded.at("pixels").get<std::vector<std::uint32_t>>();
  out.Texts = decoded.at("text").get<std::map<std::string, std::string>>();
  return true;
}

enum class Decoder { Libpng, Pillow };

void PrintTo(Decoder d, std::ostream* os) { *os << (d == Decoder::Libpng ? "libpng" : "Pillow"); }

GreyPicture Decode(Decoder decoder, const std::string& path) {
  GreyPicture picture;
  std::string error = "libpng could not read it";
  const bool read = decoder == Decoder::Libpng ? DecodeWithLibpng(path, picture)
                                               : DecodeWithPillow(path, picture, error);
  EXPECT_TRUE(read) << error;
  EXPECT_TRUE(picture.Grey) << "not grey";
  EXPECT_EQ(picture.Depth, 16);
  return picture;
}

struct CornerCase {
  const char* Name;
  std::string Heights;  // a degree 3 grid, first index outer
  std::vector<std::uint32_t> Pixels;
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.Name; }

class HeightMapCorner : public ::testing::TestWithParam<std::tuple<CornerCase, Decoder>> {};

// A degree 3 grid with one control height 1, the others 0, at level 2: 4 x 4 pixels. H(0,0)
// weighs u^3 v^3 at (u, v) = (x, -z); H(3,0) weighs (1 - u)^3 v^3. Row r lies at v = (3 - r)/3,
// column c at u = c/3; grey = round(65535 weight), the highest weight being 1: 65535/27 =
// 2427.2, 65535 8/27 = 19417.8, 65535 8/729 = 719.2, 65535 64/729 = 5753.4, 65535/729 = 89.9.
TEST_P(HeightMapCorner, RaisedCornerWorkedByHand) {
  const auto& [c, decoder] = GetParam();
  ScratchFolder folder;
  folder.Write("grid.txt", c.Heights);
  const ToolResult run = RunTool(Export, {"--degree", "3", "--lod", "2", "--heights",
                                          folder.File("grid.txt"), "-o", folder.File("h.png")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const GreyPicture picture = Decode(decoder, folder.File("h.png"));
  EXPECT_EQ(picture.Width, 4u);
  EXPECT_EQ(picture.Height, 4u);
  EXPECT_EQ(picture.Pixels, c.Pixels);
  // The two heights in the mesh formats' proportions (the heights times 10 / 50).
  EXPECT_EQ(picture.Texts.at("Lowest height"), "0");
  EXPECT_EQ(picture.Texts.at("Highest height"), "0.2");
  EXPECT_EQ(picture.Texts.at("Size"), "1 x 1");
}

INSTANTIATE_TEST_SUITE_P(Corners, HeightMapCorner,
                         ::testing::Combine(::testing::Values(
                                                // H(0,0) over x = 1, z = -1: the top right corner.
                                                CornerCase{"H00",
                                                           "1 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n",
                                                           {0, 2427, 19418, 65535, 0, 719, 5753,
                                                            19418, 0, 90, 719, 2427, 0, 0, 0, 0}},
                                                // H(3,0) over x = 0, z = -1: the top left corner.
                                                CornerCase{"H30",
                                                           "0 0 0 0\n0 0 0 0\n0 0 0 0\n1 0 0 0\n",
                                                           {65535, 19418, 2427, 0, 19418, 5753, 719,
                                                            0, 2427, 719, 90, 0, 0, 0, 0, 0}}),
                                            ::testing::Values(Decoder::Libpng, Decoder::Pillow)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) == Decoder::Libpng ? "_libpng"
                                                                              : "_Pillow");
                         });

struct SurfaceCase {
  int Degree;
  int LOD;
};

void PrintTo(const SurfaceCase& c, std::ostream* os) {
  *os << "degree " << c.Degree << " LOD " << c.LOD;
}

class HeightMapSurface : public ::testing::TestWithParam<std::tuple<SurfaceCase, Decoder>> {};

// Every pixel against the viewer's own tessellation: the height of the vertex at x = c / s,
// z = (s - r) / s in the viewer's frame, scaled from the lowest (0) to the highest (65535).
TEST_P(HeightMapSurface, EveryPixelIsTheHeightAtItsVertex) {
  const auto& [c, decoder] = GetParam();
  ScratchFolder folder;
  const ToolResult run = RunTool(Export, {"--degree", std::to_string(c.Degree), "--lod",
                                          std::to_string(c.LOD), "-o", folder.File("h.png")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::int64_t s = c.LOD + 1;
  std::map<std::pair<std::int64_t, std::int64_t>, double> heights;
  for (const PatchVertex& v : ViewerTriangles(c.Degree, c.LOD, ViewerHeights(c.Degree))) {
    heights[{std::llround(v.X * s), std::llround(v.Z * s)}] = v.Y;
  }
  double lowest = 1e30, highest = -1e30;
  for (const auto& [at, h] : heights) {
    lowest = std::min(lowest, h);
    highest = std::max(highest, h);
  }
  const GreyPicture picture = Decode(decoder, folder.File("h.png"));
  ASSERT_EQ(picture.Width, s + 1);
  ASSERT_EQ(picture.Height, s + 1);
  ASSERT_EQ(picture.Pixels.size(), heights.size());
  std::size_t wrong = 0;
  for (std::int64_t r = 0; r <= s; ++r) {
    for (std::int64_t col = 0; col <= s; ++col) {
      const double h = heights.at({col, s - r});
      const auto expected =
          static_cast<std::uint32_t>(std::lround((h - lowest) / (highest - lowest) * 65535.0));
      const std::uint32_t got = picture.Pixels[static_cast<std::size_t>(r * (s + 1) + col)];
      if (got != expected && ++wrong <= 5) {
        ADD_FAILURE() << "row " << r << " column " << col << ": " << got << ", not " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_NEAR(std::stod(picture.Texts.at("Lowest height")), lowest * 0.2, 1e-7);
  EXPECT_NEAR(std::stod(picture.Texts.at("Highest height")), highest * 0.2, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, HeightMapSurface,
    ::testing::Combine(::testing::Values(SurfaceCase{5, 40}, SurfaceCase{50, 7},
                                         // The 513 x 513 that terrain programs ask for.
                                         SurfaceCase{2, 511}),
                       ::testing::Values(Decoder::Libpng, Decoder::Pillow)),
    [](const auto& info) {
      return "d" + std::to_string(std::get<0>(info.param).Degree) + "_lod" +
             std::to_string(std::get<0>(info.param).LOD) +
             (std::get<1>(info.param) == Decoder::Libpng ? "_libpng" : "_Pillow");
    });

}  // namespace

}  // namespace hillmesh
