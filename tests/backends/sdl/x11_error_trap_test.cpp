// The X error trap on the real X server: an error from a request made inside it, which Xlib
// reports only when a reply or a sync comes back, is kept with its name and its request's
// name instead of ending the process, and the handler that was there before is put back.
#include "backends/sdl/x11_error_trap.h"

// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/sdl/sdl_window_system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace hillmesh {

namespace {

int Previous(Display*, XErrorEvent*) { return 0; }

Display* ConnectionOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

TEST(X11ErrorTrap, KeepsAnErrorOfItsConnectionAndPutsThePreviousHandlerBack) {
  std::unique_ptr<SdlWindowSystem> windows;
  const Result opened = CreateSdlWindowSystem(windows);
  ASSERT_TRUE(opened.Succeeded() && windows) << opened.Description;
  Display* display = ConnectionOf(windows->SdlWindow());
  ASSERT_NE(display, nullptr);

  const XErrorHandler before = XSetErrorHandler(Previous);
  std::string kept;
  {
    X11ErrorTrap trap;
    trap.Watch(windows->SdlWindow());
    // No window has this id: the server answers BadWindow, but only the sync brings it back.
    XUnmapWindow(display, 0x1F);
    kept = trap.FirstError();
    XUnmapWindow(display, 0x2F);  // a second error is dropped; the first one stays
  }
  EXPECT_NE(kept.find("BadWindow"), std::string::npos) << kept;
  EXPECT_NE(kept.find("X_UnmapWindow"), std::string::npos) << kept;
  EXPECT_EQ(XSetErrorHandler(before), Previous);

  // A fresh trap starts with nothing kept.
  X11ErrorTrap quiet;
  quiet.Watch(windows->SdlWindow());
  EXPECT_EQ(quiet.FirstError(), "");
}

}  // namespace

}  // namespace hillmesh
