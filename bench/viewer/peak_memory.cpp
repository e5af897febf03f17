// Peak resident memory of the viewer at one level: start-up, an update to the level given on
// the command line, 100 frames, with the peak (VmHWM) before and after the update and after the
// frames, and the resident set at the end. Run it at 0 and at 100 and compare. Needs a display;
// prints one line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/viewer/viewer_on_screen.h"
#include "viewer/geometry_update.h"
#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "model/degrees.h"

using namespace hillmesh;

namespace {

// A kB field of /proc/self/status: "VmHWM" (the peak resident set so far), "VmRSS" (now).
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = field + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return -1;
}
long PeakKb() { return StatusKb("VmHWM"); }

}  // namespace

int main(int argc, char** argv) {
  const int level = argc > 1 ? std::atoi(argv[1]) : 0;
  {
    ViewerOnScreen viewer(RowOfDegree(50));
    auto& app = *viewer.App;
    if (!StartUp(app)) return 1;
    app.Terrain.LOD = level;
    // "solid" as a second argument: the S key's fill mode, to tell the rasteriser's share.
    if (argc > 2 && std::string(argv[2]) == "solid") KeyUp(app, KeySolid, 0);
    const long beforeUpdate = PeakKb();
    if (!UpdateGeometry(app, app.Terrain)) return 1;
    const long afterUpdate = PeakKb();
    RunLoopState loop = BeginRunLoop(app);
    for (int frame = 0; frame < 100 && app.Running; ++frame) {
      if (!RunPass(app, loop)) return 1;
    }
    std::printf(
        "level %d: peak %ld kB before the update, %ld kB after it, %ld kB after 100 frames; "
        "resident %ld kB\n",
        level, beforeUpdate, afterUpdate, PeakKb(), StatusKb("VmRSS"));
  }
  return 0;
}
