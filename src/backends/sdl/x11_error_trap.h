// Keeps an X protocol error from ending the program while the GL driver is asked for a window
// or a context. Xlib's own handler prints the error and exits, and a GLX driver that cannot
// make a context (no usable driver, indirect rendering refused) reports that as an X error
// alone. While a trap lives, errors of its own connection are kept and the program goes on;
// errors of any other connection take the course they would take without the trap. It does
// not make anything fail by itself, and outside a trap X errors take their usual course.
#pragma once

#include <string>

struct SDL_Window;

namespace hillmesh {

// An X error as the handler receives it, in plain numbers, read out once the handler is left.
struct X11KeptError {
  void* Connection = nullptr;
  unsigned long ResourceId = 0;
  unsigned long Serial = 0;
  unsigned char Code = 0;
  unsigned char Request = 0;  // major opcode
  unsigned char Minor = 0;    // of an extension's request
};

class X11ErrorTrap {
 public:
  // Traps nest: a trap made while another lives keeps the errors of its own connection from
  // then on, hands the others to the trap around it, and leaves that trap's kept error as it
  // was. Made and ended in order, on the program's one thread.
  X11ErrorTrap();
  // Waits for the replies of every request made so far on the watched connection (when there
  // is one), so that their errors land in this trap, then puts back what it replaced.
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // The trap's own connection: SDL's, reached through its window. Until it is known (SDL hands
  // it out only with a window) the first error of each connection is kept; once known, those
  // of other connections are handed on.
  void Watch(SDL_Window* window);
  // Waits for the connection's errors now; the first one's text, or empty when there was none.
  std::string FirstError();

 private:
  friend struct X11ErrorKeeper;
  static constexpr int MostConnections = 4;
  using Handler = int (*)(void*, void*);
  Handler previous_ = nullptr;
  X11ErrorTrap* outer_ = nullptr;
  void* connection_ = nullptr;
  X11KeptError kept_[MostConnections] = {};
  int keptCount_ = 0;
};

}  // namespace hillmesh
