// The number of software rasteriser threads the programs start with (renderer_threads.h).
#include "backends/sdl/renderer_threads.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <thread>

namespace hillmesh {

namespace {
// Enough for the window's tiles; each thread more is one more to wake every frame.
constexpr int MostRendererThreads = 4;
}  // namespace

int RendererThreadsFor(unsigned processors) {
  if (processors == 0) return MostRendererThreads;
  return static_cast<int>(std::min<unsigned>(processors, MostRendererThreads));
}

void LimitRendererThreads() {
  const std::string threads =
      std::to_string(RendererThreadsFor(std::thread::hardware_concurrency()));
  SDL_setenv("LP_NUM_THREADS", threads.c_str(), 0);  // 0: the user's own number stays
}

}  // namespace hillmesh
