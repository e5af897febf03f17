// Writes an RGB image as a PNG file, for screenshots that tests save and people look at.
// Uncompressed (stored deflate blocks): simple and exact, not small. Reads no PNG.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/rgb_image.h"

namespace hillmesh {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

// The whole file in memory.
std::vector<std::uint8_t> EncodePng(const RgbImage& image);
// Writes `path`; on failure returns false and says why in `error`.
bool SavePng(const RgbImage& image, const std::string& path, std::string& error);

}  // namespace hillmesh
