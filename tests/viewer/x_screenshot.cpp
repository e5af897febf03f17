// Saves a PNG of a running viewer's window for scripts/run on a virtual display: finds the
// window of the given process, waits until it has drawn for a while, then writes the file.
// Usage: hillmesh-x-screenshot <pid> <output.png> <milliseconds to let it run>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/x11_window_probe.h"

using namespace hillmesh;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <pid> <output.png> <milliseconds>\n", argv[0]);
    return 2;
  }
  const long pid = std::strtol(argv[1], nullptr, 10);
  const std::string output = argv[2];
  const long runMs = std::strtol(argv[3], nullptr, 10);

  std::string error;
  auto display = x11probe::OpenDisplay(error);
  if (!display) {
    std::fprintf(stderr, "cannot reach the X server: %s\n", error.c_str());
    return 1;
  }
  const x11probe::XWindow window = x11probe::FindWindowByPid(display.get(), pid);
  if (window == 0 || !x11probe::WaitForOnScreen(display.get(), window)) {
    std::fprintf(stderr, "no window of process %ld appeared\n", pid);
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(runMs > 0 ? runMs : 0));
  if (!x11probe::SaveScreenshot(display.get(), window, output, error)) {
    std::fprintf(stderr, "%s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
