// Peak resident memory of the viewer at one level: start-up, an update to the level given on
// the command line, 100 frames, then VmHWM. Run it at 0 and at 100 and compare. Needs a
// display; prints one line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/shell/viewer_on_screen.h"
#include "shell/load.h"
#include "shell/variants.h"

int main(int argc, char** argv) {
  const int level = argc > 1 ? std::atoi(argv[1]) : 0;
  {
    ViewerOnScreen<VariantD50> viewer;
    auto& app = *viewer.App;
    if (!StartUp(app)) return 1;
    app.Terrain.LOD = level;
    if (!UpdateGeometry(app, app.Terrain)) return 1;
    RunLoopState loop = BeginRunLoop(app);
    for (int frame = 0; frame < 100 && app.Running; ++frame) {
      if (!RunPass(app, loop)) return 1;
    }
  }
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) std::printf("level %d: %s\n", level, line.c_str());
  }
  return 0;
}
