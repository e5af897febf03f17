// Finds a message box by its title, checks that it is the owner's and on screen, gives it the
// keyboard and dismisses it with a key; prints what went wrong, nothing when nothing did. A
// program of its own because the box blocks the test's thread and SDL shows it from a child
// it forks: a thread of the test inside Xlib or the allocator at that fork can leave the child
// stuck, and a forked copy of the test can meet the same locks.
// Usage: hillmesh-x-dismiss-box <title> <return|escape> <owner window> [<file> <text>]
//   with a file, the box is dismissed only once the file holds the text (read while shown).
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/x11_window_probe.h"

using namespace hillmesh;

namespace {

std::string Dismiss(int argc, char** argv) {
  using namespace x11probe;
  if (argc != 4 && argc != 6) return "usage: <title> <return|escape> <owner> [<file> <text>]";
  const std::string title = argv[1];
  const std::string keyName = argv[2];
  const XKeySym key = keyName == "return" ? XK_Return : keyName == "escape" ? XK_Escape : 0;
  if (key == 0) return "no such key: " + keyName;
  const XWindow owner = std::strtoul(argv[3], nullptr, 10);
  std::string error;
  auto display = OpenDisplay(error);
  if (!display) return error;
  const XWindow box = FindWindowByCaption(display.get(), title);
  if (!box) return "no message box appeared";
  if (!WaitForOnScreen(display.get(), box)) return "the box never showed";
  if (TransientFor(display.get(), box) != owner) return "the box is not the main window's";
  if (argc == 6) {
    std::ifstream in(argv[4], std::ios::binary);
    const std::string seen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (seen.find(argv[5]) == std::string::npos) {
      return "while the box was shown " + std::string(argv[4]) + " held \"" + seen + "\"";
    }
  }
  if (!FocusWindow(display.get(), box)) return "the box never had the keyboard";
  if (!TapKey(display.get(), key)) return "the key could not be sent";
  if (!WaitForWindowGone(display.get(), box)) return "the box stayed";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string failure = Dismiss(argc, argv);
  std::fputs(failure.c_str(), stdout);
  return failure.empty() ? 0 : 1;
}
