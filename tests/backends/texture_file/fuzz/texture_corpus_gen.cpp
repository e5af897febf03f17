// Writes the fuzzer's seed corpus: every good and malformed case of the texture tests, one
// file each, into the folder given as the only argument (created if missing).
// It writes nothing else and keeps no state between runs.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bmp_cases.h"

using namespace hillmesh;

namespace {

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus-folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  int written = 0;
  for (const GoodBmpCase& c : GoodBmpCases()) {
    if (!Write(folder / ("good-" + c.Name + ".bmp"), c.Bytes)) return 1;
    ++written;
  }
  for (const BadBmpCase& c : BadBmpCases()) {
    if (!Write(folder / ("bad-" + c.Name + ".bmp"), c.Bytes)) return 1;
    ++written;
  }
  std::printf("%d seed files in %s\n", written, folder.c_str());
  return 0;
}
