// The X error trap on the real X server: an error from a request made inside it, which Xlib
// reports only when a reply or a sync comes back, is kept with its name and its request's
// name instead of ending the process; errors of another connection go where they would go
// without the trap; a trap inside another leaves the outer one's error; and the handler that
// was there before is put back.
#include "backends/sdl/x11_error_trap.h"

// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_window_on_x.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace hillmesh {

namespace {

// No window has these ids: the server answers BadWindow, but only a sync brings it back.
constexpr Window Missing = 0x1F;
constexpr Window AlsoMissing = 0x2F;

// What reached the handler that was there before the trap: each error's connection.
std::vector<Display*> handedOn;
int Previous(Display* display, XErrorEvent*) {
  handedOn.push_back(display);
  return 0;
}

Display* ConnectionOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// SDL's connection (the one a trap watches, through its window) and one of the test's own.
class X11ErrorTrapTest : public SdlWindowOnX {
 protected:
  void SetUp() override {
    Open();
    if (HasFatalFailure()) return;
    sdl_ = ConnectionOf(ws->SdlWindow());
    ASSERT_NE(sdl_, nullptr);
    other_ = XOpenDisplay(nullptr);
    ASSERT_NE(other_, nullptr);
    handedOn.clear();
    before_ = XSetErrorHandler(Previous);
  }
  void TearDown() override {
    if (before_ != nullptr) XSetErrorHandler(before_);
    if (other_ != nullptr) XCloseDisplay(other_);
  }

  SDL_Window* Window() { return ws->SdlWindow(); }

  Display* sdl_ = nullptr;
  Display* other_ = nullptr;
  XErrorHandler before_ = nullptr;
};

TEST_F(X11ErrorTrapTest, KeepsTheFirstErrorOfItsConnectionAndPutsThePreviousHandlerBack) {
  std::string kept;
  {
    X11ErrorTrap trap;
    trap.Watch(Window());
    XUnmapWindow(sdl_, Missing);
    kept = trap.FirstError();
    XMapWindow(sdl_, AlsoMissing);  // a second error is dropped; the first one stays
    EXPECT_EQ(trap.FirstError(), kept);
  }
  EXPECT_NE(kept.find("BadWindow"), std::string::npos) << kept;
  EXPECT_NE(kept.find("X_UnmapWindow"), std::string::npos) << kept;
  EXPECT_TRUE(handedOn.empty());
  EXPECT_EQ(XSetErrorHandler(Previous), Previous);

  // A fresh trap starts with nothing kept.
  X11ErrorTrap quiet;
  quiet.Watch(Window());
  EXPECT_EQ(quiet.FirstError(), "");
}

TEST_F(X11ErrorTrapTest, HandsAnotherConnectionsErrorsOnWhetherTheyCameBeforeOrAfterTheWatch) {
  X11ErrorTrap trap;
  XUnmapWindow(other_, Missing);
  XSync(other_, False);  // kept until the trap learns which connection is its own
  EXPECT_TRUE(handedOn.empty());
  trap.Watch(Window());
  ASSERT_EQ(handedOn.size(), 1U);
  EXPECT_EQ(handedOn[0], other_);

  XMapWindow(other_, AlsoMissing);
  XSync(other_, False);
  ASSERT_EQ(handedOn.size(), 2U);
  EXPECT_EQ(handedOn[1], other_);
  EXPECT_EQ(trap.FirstError(), "");

  // Its own connection's error after another's is still its first.
  XMapWindow(sdl_, Missing);
  const std::string kept = trap.FirstError();
  EXPECT_NE(kept.find("X_MapWindow"), std::string::npos) << kept;
  EXPECT_EQ(handedOn.size(), 2U);
}

TEST_F(X11ErrorTrapTest, ATrapInsideAnotherKeepsItsOwnErrorAndLeavesTheOuterOnesError) {
  X11ErrorTrap outer;
  outer.Watch(Window());
  XUnmapWindow(sdl_, Missing);
  const std::string outerError = outer.FirstError();
  ASSERT_NE(outerError.find("X_UnmapWindow"), std::string::npos) << outerError;
  {
    X11ErrorTrap inner;
    inner.Watch(Window());
    EXPECT_EQ(inner.FirstError(), "");  // the outer one's error is not the inner one's
    XMapWindow(sdl_, Missing);
    const std::string innerError = inner.FirstError();
    EXPECT_NE(innerError.find("X_MapWindow"), std::string::npos) << innerError;
    // Another connection's error passes through both to the handler before them.
    XUnmapWindow(other_, Missing);
    XSync(other_, False);
    EXPECT_EQ(handedOn.size(), 1U);
  }
  EXPECT_EQ(outer.FirstError(), outerError);
  // The outer trap takes errors again once the inner one is gone.
  XDestroyWindow(sdl_, Missing);
  EXPECT_EQ(outer.FirstError(), outerError);
  EXPECT_EQ(handedOn.size(), 1U);
}

}  // namespace

}  // namespace hillmesh
