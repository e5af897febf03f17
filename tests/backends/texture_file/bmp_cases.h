// The texture files that the tests decode and that seed the fuzzer: good files with the colour
// expected at two corners, and malformed files with the reason they must be refused for.
// Built with bmp_builder; no file on disk is involved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hillmesh {

using Rgba8 = std::array<std::uint8_t, 4>;

struct GoodBmpCase {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  Rgba8 TopLeft{};      // the image's top-left pixel, alpha 255
  Rgba8 BottomRight{};  // the image's bottom-right pixel, alpha 255
};

struct BadBmpCase {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
  std::string Reason;                // a part of the description that must appear
  std::int32_t MaxDimension = 8192;  // the texture limit the file is decoded against
};

std::vector<GoodBmpCase> GoodBmpCases();
std::vector<BadBmpCase> BadBmpCases();

}  // namespace hillmesh
