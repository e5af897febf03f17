// Tests of the checked texture reader: good files of every supported layout decode to the
// right corner pixels; malformed files, odd paths and hostile headers fail with a code and a
// description naming the file and the reason, leave the image empty and allocate nothing big.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "sdl_allocation_counter.h"
#include "bmp_builder.h"
#include "bmp_cases.h"
#include "backends/texture_file/texture_file.h"

namespace hillmesh {

namespace {

constexpr std::size_t LargeAllocation = 1u << 20;

Rgba8 PixelAt(const TextureImage& image, std::int32_t x, std::int32_t y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.Width + x) * 4;
  return {image.Rgba[at], image.Rgba[at + 1], image.Rgba[at + 2], image.Rgba[at + 3]};
}

// An image that is not empty, so that a failing call is seen to clear it.
TextureImage Stale() { return {2, 2, std::vector<std::uint8_t>(16, 7)}; }

void ExpectEmpty(const TextureImage& image) {
  EXPECT_EQ(image.Width, 0);
  EXPECT_EQ(image.Height, 0);
  EXPECT_TRUE(image.Rgba.empty());
}

}  // namespace

// Cases print as their names in failure messages, not as raw bytes.
void PrintTo(const GoodBmpCase& c, std::ostream* os) { *os << c.Name; }
void PrintTo(const BadBmpCase& c, std::ostream* os) { *os << c.Name; }

namespace {

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.Name;
}

class GoodFile : public testing::TestWithParam<GoodBmpCase> {};

TEST_P(GoodFile, DecodesWithTheTopLeftPixelFirst) {
  const GoodBmpCase& c = GetParam();
  TextureImage image = Stale();
  const Result result =
      DecodeTextureBytes(c.Bytes.data(), c.Bytes.size(), "texture.bmp", 8192, image);
  ASSERT_TRUE(result.Succeeded()) << result.Description;
  EXPECT_TRUE(result.Description.empty());
  ASSERT_EQ(image.Width, c.Width);
  ASSERT_EQ(image.Height, c.Height);
  ASSERT_EQ(image.Rgba.size(), static_cast<std::size_t>(c.Width) * c.Height * 4);
  EXPECT_EQ(PixelAt(image, 0, 0), c.TopLeft);
  EXPECT_EQ(PixelAt(image, c.Width - 1, c.Height - 1), c.BottomRight);
  for (std::size_t i = 3; i < image.Rgba.size(); i += 4) ASSERT_EQ(image.Rgba[i], 255) << i;
}

INSTANTIATE_TEST_SUITE_P(Layouts, GoodFile, testing::ValuesIn(GoodBmpCases()),
                         CaseName<GoodBmpCase>);

class BadFile : public testing::TestWithParam<BadBmpCase> {
 protected:
  static void SetUpTestSuite() { CountSdlAllocations(); }
};

TEST_P(BadFile, IsRefusedWithItsReasonAndNoLargeAllocation) {
  const BadBmpCase& c = GetParam();
  TextureImage image = Stale();
  ResetLargestAllocations();
  const Result result =
      DecodeTextureBytes(c.Bytes.data(), c.Bytes.size(), "texture.bmp", c.MaxDimension, image);
  EXPECT_LT(LargestAllocation(), LargeAllocation);
  EXPECT_EQ(result.Code, D3DXERR_INVALIDDATA) << result.Description;
  EXPECT_EQ(result.Description.rfind("texture.bmp: ", 0), 0u) << result.Description;
  EXPECT_NE(result.Description.find(c.Reason), std::string::npos) << result.Description;
  ExpectEmpty(image);
}

INSTANTIATE_TEST_SUITE_P(Malformed, BadFile, testing::ValuesIn(BadBmpCases()),
                         CaseName<BadBmpCase>);

// The largest image the caps allow (4096 x 4096 = 16 M pixels) is a tiny RLE file; it loads,
// and the allocation watch sees the decoder's and our full-size buffers, so the watch above
// is not blind.
TEST(LargestImage, LoadsAndIsSeenByTheAllocationWatch) {
  CountSdlAllocations();
  BmpLayout layout;
  layout.Width = 4096;
  layout.Height = 4096;
  layout.BitCount = 8;
  layout.Compression = 1;
  layout.Palette = {0x00FF00};
  layout.ColoursUsed = 1;
  layout.Pixels = {0, 1};
  const std::vector<std::uint8_t> bytes = BuildBmp(layout);
  TextureImage image;
  ResetLargestAllocations();
  const Result result = DecodeTextureBytes(bytes.data(), bytes.size(), "texture.bmp", 8192, image);
  ASSERT_TRUE(result.Succeeded()) << result.Description;
  EXPECT_GE(LargestSdlAllocation(), std::size_t{4096} * 4096 * 4);
  ASSERT_EQ(image.Width, 4096);
  ASSERT_EQ(image.Height, 4096);
  EXPECT_EQ(PixelAt(image, 4095, 4095), (Rgba8{0, 255, 0, 255}));
}

// Paths on disk: each case makes its path under a fresh folder and names the expected outcome.
struct PathCase {
  std::string Name;
  std::function<std::string(const std::filesystem::path& folder)> Make;
  HRESULT Code;
  std::string Reason;
};

std::string WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

std::vector<PathCase> PathCases() {
  const std::vector<std::uint8_t> good = GoodBmpCases().front().Bytes;
  return {
      {"Missing", [](const auto& d) { return (d / "texture.bmp").string(); }, D3DERR_NOTFOUND,
       "file not found"},
      {"MissingFolder", [](const auto& d) { return (d / "nowhere" / "texture.bmp").string(); },
       D3DERR_NOTFOUND, "file not found"},
      {"Directory",
       [](const auto& d) {
         std::filesystem::create_directory(d / "texture.bmp");
         return (d / "texture.bmp").string();
       },
       E_FAIL, "not a regular file"},
      // A FIFO with no writer: a blocking open or read would hang here.
      {"Fifo",
       [](const auto& d) {
         std::string path = (d / "texture.bmp").string();
         if (::mkfifo(path.c_str(), 0600) != 0) std::perror("mkfifo");
         return path;
       },
       E_FAIL, "not a regular file"},
      // A device that would stream forever.
      {"Device", [](const auto&) { return std::string("/dev/zero"); }, E_FAIL,
       "not a regular file"},
      {"Empty", [](const auto& d) { return WriteFile(d / "texture.bmp", {}); }, D3DXERR_INVALIDDATA,
       "file is empty"},
      {"ThirteenBytes",
       [good](const auto& d) {
         return WriteFile(d / "texture.bmp", {good.begin(), good.begin() + 13});
       },
       D3DXERR_INVALIDDATA, "truncated header"},
      {"NotABmp",
       [](const auto& d) {
         return WriteFile(d / "texture.bmp", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0,
                                              0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0});
       },
       D3DXERR_INVALIDDATA, "not a BMP file"},
      // Sparse, so the test writes nothing; the reader must refuse it before reading.
      {"OverTheCap",
       [good](const auto& d) {
         std::string path = WriteFile(d / "texture.bmp", good);
         std::filesystem::resize_file(path, TextureFileMaxBytes + 1);
         return path;
       },
       D3DXERR_INVALIDDATA, "file too large"},
  };
}

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.Name; }

class TextureFolder : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/texture_file_test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

class TexturePath : public TextureFolder, public testing::WithParamInterface<PathCase> {};

TEST_P(TexturePath, FailsWithCodeAndReason) {
  CountSdlAllocations();
  const PathCase& c = GetParam();
  const std::string path = c.Make(folder);
  TextureImage image = Stale();
  ResetLargestAllocations();
  const Result result = LoadTextureFile(path, 8192, image);
  EXPECT_LT(LargestAllocation(), LargeAllocation);
  EXPECT_EQ(result.Code, c.Code) << result.Description;
  EXPECT_EQ(result.Description.rfind(path + ": ", 0), 0u) << result.Description;
  EXPECT_NE(result.Description.find(c.Reason), std::string::npos) << result.Description;
  ExpectEmpty(image);
}

INSTANTIATE_TEST_SUITE_P(Paths, TexturePath, testing::ValuesIn(PathCases()), CaseName<PathCase>);

TEST_F(TextureFolder, LoadsAFileAsItsBytesDecode) {
  for (const GoodBmpCase& c : GoodBmpCases()) {
    const std::string path = WriteFile(folder / "texture.bmp", c.Bytes);
    TextureImage fromFile;
    TextureImage fromBytes;
    const Result loaded = LoadTextureFile(path, 8192, fromFile);
    ASSERT_TRUE(loaded.Succeeded()) << c.Name << ": " << loaded.Description;
    ASSERT_TRUE(
        DecodeTextureBytes(c.Bytes.data(), c.Bytes.size(), "x", 8192, fromBytes).Succeeded());
    EXPECT_EQ(fromFile.Width, fromBytes.Width) << c.Name;
    EXPECT_EQ(fromFile.Height, fromBytes.Height) << c.Name;
    EXPECT_EQ(fromFile.Rgba, fromBytes.Rgba) << c.Name;
  }
}

}  // namespace

}  // namespace hillmesh
