// Runs every file under the folders given on the command line through DecodeTextureBytes and
// checks the reader's promises on each outcome: the regression run of the fuzz corpora in the
// normal build. Files named "good-*" must also load. It never writes a file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "texture_invariants.h"

using namespace hillmesh;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus-folder>...\n", argv[0]);
    return 2;
  }
  int files = 0;
  int faults = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], error)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      for (const std::int32_t maxDimension : {8192, 64}) {
        TextureImage image;
        const Result result =
            DecodeTextureBytes(bytes.data(), bytes.size(), "texture.bmp", maxDimension, image);
        std::string fault = TextureInvariantFault(result, image, "texture.bmp", maxDimension);
        const bool mustLoad = entry.path().filename().string().rfind("good-", 0) == 0;
        if (fault.empty() && mustLoad && result.Failed())
          fault = "did not load: " + result.Description;
        if (!fault.empty()) {
          std::fprintf(stderr, "%s (limit %d): %s\n", entry.path().c_str(), maxDimension,
                       fault.c_str());
          ++faults;
        }
      }
      ++files;
    }
    if (error) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.message().c_str());
      return 1;
    }
  }
  std::printf("%d files replayed, %d faults\n", files, faults);
  return faults == 0 && files > 0 ? 0 : 1;
}
