// libFuzzer entry for the texture path: bytes in as texture.bmp, our checks, SDL's decoder and
// the conversion to RGBA8, with the reader's promises checked on every outcome.
// It stops at the decoded image: the recording graphics double loads textures by path only.
#include <cstdio>
#include <cstdlib>

#include "texture_invariants.h"

using namespace hillmesh;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A small texture limit as well as the full one, so the limit check is exercised too.
  const std::int32_t maxDimension = size > 0 && (data[size - 1] & 1) ? 64 : 8192;
  TextureImage image;
  const Result result = DecodeTextureBytes(data, size, "texture.bmp", maxDimension, image);
  const std::string fault = TextureInvariantFault(result, image, "texture.bmp", maxDimension);
  if (!fault.empty()) {
    std::fprintf(stderr, "texture invariant broken: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
