// Presses keys in a running viewer's window, for scripts/run's screenshots of other drawing
// modes: finds the window of the given process, gives it the keyboard, taps each key in turn.
// Keys are letters (p, t, s, w) or kp+ and kp- for the numeric keypad.
// Usage: hillmesh-x-keys <pid> <key>...
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/x11_window_probe.h"

using namespace hillmesh;

namespace {

// 0 for a name that is not a key here.
x11probe::XKeySym KeySymFor(const std::string& name) {
  if (name == "kp+") return XK_KP_Add;
  if (name == "kp-") return XK_KP_Subtract;
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    return XK_a + static_cast<x11probe::XKeySym>(name[0] - 'a');
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <pid> <key>... (keys: a to z, kp+, kp-)\n", argv[0]);
    return 2;
  }
  for (int k = 2; k < argc; ++k) {
    if (KeySymFor(argv[k]) == 0) {
      std::fprintf(stderr, "%s: '%s' is not a key (a to z, kp+, kp-)\n", argv[0], argv[k]);
      return 2;
    }
  }
  const long pid = std::strtol(argv[1], nullptr, 10);
  std::string error;
  auto display = x11probe::OpenDisplay(error);
  if (!display) {
    std::fprintf(stderr, "cannot reach the X server: %s\n", error.c_str());
    return 1;
  }
  const x11probe::XWindow window = x11probe::FindWindowByPid(display.get(), pid);
  if (window == 0 || !x11probe::WaitForOnScreen(display.get(), window) ||
      !x11probe::FocusWindow(display.get(), window)) {
    std::fprintf(stderr, "no window of process %ld took the keyboard\n", pid);
    return 1;
  }
  for (int k = 2; k < argc; ++k) {
    // A release followed at once by a press of the same key reads as auto-repeat to the
    // window system, and the release is dropped; a pause keeps each tap a tap.
    if (k > 2) std::this_thread::sleep_for(std::chrono::milliseconds(40));
    if (!x11probe::TapKey(display.get(), KeySymFor(argv[k]))) {
      std::fprintf(stderr, "the key '%s' could not be sent\n", argv[k]);
      return 1;
    }
  }
  return 0;
}
