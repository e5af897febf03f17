// What tests need from a real X server with a window manager: find a top-level window by its
// caption, read its caption, geometry, window-manager properties and pixels, send keys through
// XTest, ask the window manager to close it, wait for it to go. Every wait polls with a
// deadline. Xlib stays inside the .cpp, so its macros never reach a test.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/rgb_image.h"

struct _XDisplay;

namespace hillmesh {

namespace x11probe {

using XDisplay = _XDisplay;
using XWindow = unsigned long;  // an X window id; 0 is none
using XKeySym = unsigned long;  // the XK_ constants of <X11/keysym.h>
using Millis = std::chrono::milliseconds;

inline constexpr Millis DefaultTimeout{10000};

// A connection to $DISPLAY, closed when the last holder lets go; empty, with the reason in
// `error`, when the server cannot be reached.
std::shared_ptr<XDisplay> OpenDisplay(std::string& error);

// The top-level client window whose caption (_NET_WM_NAME, else WM_NAME) is exactly
// `caption`; 0 when none appears before the deadline.
XWindow FindWindowByCaption(XDisplay* display, std::string_view caption,
                            Millis timeout = DefaultTimeout);
// The top-level client window whose _NET_WM_PID is `pid`; 0 when none appears in time.
XWindow FindWindowByPid(XDisplay* display, long pid, Millis timeout = DefaultTimeout);

// Where a caption is read: what the client set (_NET_WM_NAME, else WM_NAME); the legacy
// WM_NAME alone; what the window manager says its title bar shows (_NET_WM_VISIBLE_NAME,
// which openbox writes each time it has taken a new title).
enum class CaptionSource { Client, Legacy, WindowManager };

std::string Caption(XDisplay* display, XWindow window,
                    CaptionSource source = CaptionSource::Client);
// True once the caption reads `caption`.
bool WaitForCaption(XDisplay* display, XWindow window, std::string_view caption,
                    Millis timeout = DefaultTimeout, CaptionSource source = CaptionSource::Client);

struct ScreenRect {
  int X = 0;  // pixels from the screen's left edge
  int Y = 0;
  int Width = 0;
  int Height = 0;
};
ScreenRect ScreenSize(XDisplay* display);
// The inner (client) area, without the window manager's frame, in screen coordinates.
ScreenRect InnerRect(XDisplay* display, XWindow window);
// The area with the frame, from _NET_FRAME_EXTENTS (the inner area when there is none).
ScreenRect FrameRect(XDisplay* display, XWindow window);

// Mapped and viewable.
bool IsOnScreen(XDisplay* display, XWindow window);
bool WaitForOnScreen(XDisplay* display, XWindow window, Millis timeout = DefaultTimeout);
// True once the window is destroyed or no longer viewable (hidden).
bool WaitForWindowGone(XDisplay* display, XWindow window, Millis timeout = DefaultTimeout);

// Atom names, e.g. "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_STATE_SKIP_TASKBAR",
// "_NET_WM_ACTION_RESIZE".
std::vector<std::string> WindowTypes(XDisplay* display, XWindow window);
std::vector<std::string> WindowStates(XDisplay* display, XWindow window);
std::vector<std::string> AllowedActions(XDisplay* display, XWindow window);
// The five words of _MOTIF_WM_HINTS (flags, functions, decorations, input mode, status); empty
// when the window has none.
std::vector<unsigned long> MotifHints(XDisplay* display, XWindow window);

// The window that `window` is a dialog of (WM_TRANSIENT_FOR); 0 for none.
XWindow TransientFor(XDisplay* display, XWindow window);

// WM_NORMAL_HINTS; a window whose minimum and maximum sizes are equal cannot be resized.
struct SizeHints {
  bool HasMin = false;
  bool HasMax = false;
  int MinWidth = 0, MinHeight = 0;
  int MaxWidth = 0, MaxHeight = 0;
  bool FixedSize() const {
    return HasMin && HasMax && MinWidth == MaxWidth && MinHeight == MaxHeight;
  }
};
SizeHints NormalHints(XDisplay* display, XWindow window);

// WM_CLASS: the instance name and the class name; both empty when the window has none.
struct ClassHint {
  std::string Instance;
  std::string Class;
};
ClassHint WindowClass(XDisplay* display, XWindow window);

// One size of _NET_WM_ICON: ARGB pixels, not premultiplied, rows from the top.
struct IconImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Argb;
  std::uint32_t At(int x, int y) const {
    return Argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                static_cast<std::size_t>(x)];
  }
};
// Every size the window's _NET_WM_ICON holds, in its order; empty when it has none or the
// property is malformed.
std::vector<IconImage> WindowIcons(XDisplay* display, XWindow window);

// The window's pixels as they are on screen now (the frame excluded); empty when it cannot
// be read (not viewable).
RgbImage CaptureWindow(XDisplay* display, XWindow window);
RgbImage CaptureRoot(XDisplay* display);
// CaptureWindow (or the root for window 0) saved as a PNG file.
bool SaveScreenshot(XDisplay* display, XWindow window, const std::string& path, std::string& error);

// True once the window (or one of its children) has the keyboard.
bool WaitForFocus(XDisplay* display, XWindow window, Millis timeout = DefaultTimeout);
// Gives the window the keyboard through the window manager and waits until it has it.
bool FocusWindow(XDisplay* display, XWindow window, Millis timeout = DefaultTimeout);
// Key presses through XTest, to whichever window has the keyboard. A keysym that needs Shift
// on this keymap (plus on most layouts) is sent with Shift held. False when no key gives it.
bool KeyDown(XDisplay* display, XKeySym keysym);
bool KeyUp(XDisplay* display, XKeySym keysym);
bool TapKey(XDisplay* display, XKeySym keysym);
// The server's keyboard auto-repeat, on or off.
void SetAutoRepeat(XDisplay* display, bool on);

// Asks the window manager to close the window, as its close button does
// (_NET_CLOSE_WINDOW to the root window).
void RequestClose(XDisplay* display, XWindow window);

}  // namespace x11probe

}  // namespace hillmesh
