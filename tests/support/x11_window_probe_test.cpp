// The X probes against a plain Xlib window that this test makes with known properties: found
// by caption, measured, read back, sent keys, closed through the window manager.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <string>

#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

using namespace x11probe;
// The text differs from the plain WM_NAME set in SetUp, so a test can tell which of the two
// properties a probe has read.
constexpr const char* kCaption = "Probe window \xC3\xBC";  // UTF-8, not Latin-1

// A second client that owns one window, as the programs under test do.
class ProbeWindowTest : public ::testing::Test {
 protected:
  // Opens two connections: `probe` looks from outside, `client` owns the window. A failed ASSERT
  // here skips the test body, but TearDown still runs, which is why it checks `client` for null.
  void SetUp() override {
    std::string error;
    probe = OpenDisplay(error);
    ASSERT_TRUE(probe) << error;
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    const int screen = DefaultScreen(client);
    window =
        XCreateSimpleWindow(client, RootWindow(client, screen), 10, 10, 120, 80, 0, 0, 0x00FF00);
    XStoreName(client, window, "Probe window");
    XChangeProperty(client, window, XInternAtom(client, "_NET_WM_NAME", False),
                    XInternAtom(client, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kCaption),
                    static_cast<int>(std::strlen(kCaption)));
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = 120;
    hints->min_height = hints->max_height = 80;
    XSetWMNormalHints(client, window, hints);
    XFree(hints);
    deleteWindow = XInternAtom(client, "WM_DELETE_WINDOW", False);
    // With this protocol announced, a close request reaches the client as a ClientMessage and the
    // client decides what to do. Without it the window manager may simply cut the connection.
    XSetWMProtocols(client, window, &deleteWindow, 1);
    XSelectInput(client, window, KeyPressMask | KeyReleaseMask | ExposureMask);
    XMapWindow(client, window);
    // Xlib buffers requests. XSync sends them and waits until the server has handled them, so the
    // other connection can find the window.
    XSync(client, False);
  }
  void TearDown() override {
    if (client) XCloseDisplay(client);
  }

  // The next event of `type` for the client's window, within the deadline.
  bool NextEvent(int type, XEvent& event) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      // XPending does not block, whereas XNextEvent would wait past the deadline on an empty
      // queue. Events of other types are taken off the queue and lost, so a test must ask for
      // events in the order they arrive.
      while (XPending(client)) {
        XNextEvent(client, &event);
        if (event.type == type) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::shared_ptr<XDisplay> probe;
  Display* client = nullptr;
  Window window = 0;
  Atom deleteWindow = 0;
};

TEST_F(ProbeWindowTest, FindsMeasuresAndReadsTheWindow) {
  const XWindow found = FindWindowByCaption(probe.get(), kCaption);
  // Window ids belong to the server, not to a connection, so both clients see the same number.
  ASSERT_EQ(found, window);
  EXPECT_EQ(Caption(probe.get(), found), kCaption);
  // This search is meant to fail and so uses up its whole timeout; hence the short one.
  EXPECT_EQ(FindWindowByCaption(probe.get(), "Probe window", Millis(200)), 0u)
      << "_NET_WM_NAME wins over WM_NAME";
  EXPECT_EQ(Caption(probe.get(), found, CaptionSource::Legacy), "Probe window");
  // The window manager writes its own property some time after the client sets the caption, so
  // this one must be waited for.
  EXPECT_TRUE(
      WaitForCaption(probe.get(), found, kCaption, DefaultTimeout, CaptionSource::WindowManager))
      << Caption(probe.get(), found, CaptionSource::WindowManager);
  EXPECT_EQ(FindWindowByPid(probe.get(), -5, Millis(100)), 0u);
  ASSERT_TRUE(WaitForOnScreen(probe.get(), found));

  const ScreenRect inner = InnerRect(probe.get(), found);
  EXPECT_EQ(inner.Width, 120);
  EXPECT_EQ(inner.Height, 80);
  const ScreenRect frame = FrameRect(probe.get(), found);
  EXPECT_GT(frame.Height, inner.Height) << "the window manager's title bar";
  EXPECT_LE(frame.Y, inner.Y);
  EXPECT_TRUE(NormalHints(probe.get(), found).FixedSize());

  const RgbImage image = CaptureWindow(probe.get(), found);
  ASSERT_EQ(image.Width, 120);
  ASSERT_EQ(image.Height, 80);
  EXPECT_TRUE(NearColour(image.At(60, 40), 0x00FF00, 2)) << std::hex << image.At(60, 40);
  EXPECT_TRUE(NearColour(image.At(0, 79), 0x00FF00, 2));
  std::string error;
  EXPECT_TRUE(SaveScreenshot(probe.get(), 0, ::testing::TempDir() + "probe_root.png", error))
      << error;
}

TEST_F(ProbeWindowTest, KeysArriveWithTheirKeysyms) {
  ASSERT_TRUE(WaitForOnScreen(probe.get(), window));
  ASSERT_TRUE(FocusWindow(probe.get(), window));
  // The keypad plus, a letter, and the main-keyboard plus that needs Shift.
  for (XKeySym sym : {XKeySym{XK_KP_Add}, XKeySym{XK_p}, XKeySym{XK_plus}, XKeySym{XK_minus}}) {
    ASSERT_TRUE(TapKey(probe.get(), sym));
    XEvent event;
    KeySym seen = 0;
    // Plus is sent as Shift down, plus down, plus up, Shift up. The loop stops at plus up and
    // leaves the release of Shift in the queue; the round for minus reads it first and passes over
    // it as a modifier.
    do {  // the Shift that plus needs is released after it
      ASSERT_TRUE(NextEvent(KeyRelease, event)) << sym;
      char text[8];
      // The lookup applies the modifiers recorded in the event. Shift is still held when plus is
      // released, so the result is plus and not the key's unshifted symbol.
      XLookupString(&event.xkey, text, sizeof text, &seen, nullptr);
    } while (IsModifierKey(seen));
    EXPECT_EQ(seen, sym);
  }
}

TEST_F(ProbeWindowTest, CloseRequestReachesTheClientAndHidingIsSeen) {
  const XWindow found = FindWindowByCaption(probe.get(), kCaption);
  ASSERT_TRUE(WaitForOnScreen(probe.get(), found));
  RequestClose(probe.get(), found);
  XEvent event;
  ASSERT_TRUE(NextEvent(ClientMessage, event));
  EXPECT_EQ(static_cast<Atom>(event.xclient.data.l[0]), deleteWindow);
  // The client has only read the message and not acted on it, so the window must still be there.
  // It goes when the client unmaps it.
  EXPECT_FALSE(WaitForWindowGone(probe.get(), found, Millis(100)));
  XUnmapWindow(client, window);
  XSync(client, False);
  EXPECT_TRUE(WaitForWindowGone(probe.get(), found));
}

}  // namespace

}  // namespace hillmesh
