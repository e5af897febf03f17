// What every outcome of DecodeTextureBytes must satisfy, whatever the input: shared by the
// fuzzer and the corpus replay so that both catch the same faults.
// It does not judge whether a file should have loaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backends/texture_file/texture_file.h"

namespace hillmesh {

// Empty when `result` and `image` agree with the reader's promises, else what is wrong.
inline std::string TextureInvariantFault(const Result& result, const TextureImage& image,
                                         std::string_view name, std::int32_t maxDimension) {
  if (result.Failed()) {
    if (image.Width != 0 || image.Height != 0 || !image.Rgba.empty())
      return "failure left an image";
    if (result.Description.rfind(std::string(name) + ": ", 0) != 0) {
      return "description does not name the file: " + result.Description;
    }
    return {};
  }
  if (result.Code != D3D_OK || !result.Description.empty()) return "odd success result";
  if (image.Width < 1 || image.Height < 1 || image.Width > maxDimension ||
      image.Height > maxDimension || image.Width > TextureMaxSide ||
      image.Height > TextureMaxSide ||
      std::int64_t{image.Width} * image.Height > TextureMaxPixels) {
    return "image size out of range";
  }
  if (image.Rgba.size() != static_cast<std::size_t>(image.Width) * image.Height * 4) {
    return "pixel buffer does not match the size";
  }
  for (std::size_t i = 3; i < image.Rgba.size(); i += 4) {
    if (image.Rgba[i] != 255) return "pixel not opaque";
  }
  return {};
}

}  // namespace hillmesh
