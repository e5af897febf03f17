// Whether the GL library reads its drivers from a folder that LIBGL_DRIVERS_PATH can replace.
// Mesa from 24.1 on links every driver into one libgallium beside the GL libraries and loads
// none from the folder, so an empty driver folder denies OpenGL nothing there.
#pragma once

#include <filesystem>
#include <string>

namespace hillmesh {

inline bool DriversLinkedIntoTheLibrary() {
  namespace fs = std::filesystem;
  for (const char* folder :
       {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (entry.path().filename().string().rfind("libgallium-", 0) == 0) return true;
    }
  }
  return false;
}

}  // namespace hillmesh
