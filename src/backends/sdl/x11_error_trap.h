// Keeps an X protocol error from ending the program while the GL driver is asked for a window
// or a context. Xlib's own handler prints the error and exits, and a GLX driver that cannot
// make a context (no usable driver, indirect rendering refused) reports that as an X error
// alone. While a trap lives, errors are kept as text and the program goes on; it does not
// make anything fail by itself, and outside a trap X errors take their usual course.
#pragma once

#include <string>

struct SDL_Window;

namespace hillmesh {

class X11ErrorTrap {
 public:
  X11ErrorTrap();
  // Waits for the replies of every request made so far on `window`'s X connection (when it
  // has one), so that their errors land in this trap, then restores the handler it replaced.
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // The X connection whose errors must arrive before the trap ends: SDL's, reached through
  // its window.
  void Watch(SDL_Window* window) { watched_ = window; }
  // Waits for those errors now; the first one's text, or empty when there was none.
  std::string FirstError();

 private:
  using Handler = int (*)(void*, void*);
  Handler previous_ = nullptr;
  SDL_Window* watched_ = nullptr;
};

}  // namespace hillmesh
