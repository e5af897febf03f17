// Xlib and XTest behind the probe functions. Errors from windows that vanish while being read
// (BadWindow) are expected here and ignored; each read then yields its empty value.
#include "support/x11_window_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "support/png_writer.h"

namespace hillmesh {

namespace x11probe {
namespace {

using Clock = std::chrono::steady_clock;

// Xlib's default handler ends the process on any protocol error. With this one the failing call
// returns and its caller sees the failure. Xlib ignores the returned value.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Polls `done` until it holds or the deadline passes; a short pause between tries keeps the
// server free to do the work that is waited for.
bool PollUntil(Millis timeout, const std::function<bool()>& done) {
  // The condition is tried before the clock is read, so a timeout of zero still gives one try, and
  // a condition that comes true during the last pause is still seen.
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Atom Intern(Display* d, const char* name) { return XInternAtom(d, name, False); }

// A property's items as 32-bit values (Xlib hands format-32 items as longs).
std::vector<unsigned long> LongProperty(Display* d, Window w, const char* name, Atom type) {
  // Empty for a missing property, another type or format, and a window that is gone; callers
  // cannot tell these apart. At most 1024 items are read and the rest is left out.
  std::vector<unsigned long> values;
  Atom actualType;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, Intern(d, name), 0, 1024, False, type, &actualType, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (format == 32) {
      const auto* items = reinterpret_cast<const unsigned long*>(data);
      values.assign(items, items + count);
    }
    XFree(data);
  }
  return values;
}

// Tells a missing property (no value) from one set to an empty text (an empty string); Caption's
// fallback depends on this difference. The length limit counts 32-bit units, so up to 256 KiB are
// read, and the bytes are returned as they are stored, without conversion.
std::optional<std::string> TextProperty(Display* d, Window w, const char* name, Atom type) {
  Atom actualType;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::optional<std::string> text;
  if (XGetWindowProperty(d, w, Intern(d, name), 0, 65536, False, type, &actualType, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (format == 8 && actualType != None) text = std::string(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return text;
}

// Keeps the order of the atoms but skips those the server cannot name, so the result may be
// shorter than the input.
std::vector<std::string> AtomNames(Display* d, const std::vector<unsigned long>& atoms) {
  std::vector<std::string> names;
  for (unsigned long atom : atoms) {
    char* name = XGetAtomName(d, static_cast<Atom>(atom));
    if (name) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

// The window manager's list of managed clients, or, without one, every window in the tree
// that carries WM_STATE.
std::vector<Window> ClientWindows(Display* d) {
  std::vector<Window> clients;
  for (unsigned long w : LongProperty(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW)) {
    clients.push_back(static_cast<Window>(w));
  }
  // An empty list leads to the search as well, so a window manager that has no clients yet and a
  // missing one are treated alike.
  if (!clients.empty()) return clients;
  const Atom wmState = Intern(d, "WM_STATE");
  // A std::function, because the lambda has to call itself by name.
  std::function<void(Window)> walk = [&](Window w) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    // A window that vanished during the walk ends only its own branch.
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
      Atom type;
      int format;
      unsigned long n, after;
      unsigned char* data = nullptr;
      // A length of zero asks only whether the property exists: its type is None when it does not.
      if (XGetWindowProperty(d, children[i], wmState, 0, 0, False, AnyPropertyType, &type, &format,
                             &n, &after, &data) == Success &&
          type != None) {
        // The search stops at a client, whose inner windows are not clients themselves. A window
        // without the property, such as a window manager's frame, is searched further down.
        clients.push_back(children[i]);
      } else {
        walk(children[i]);
      }
      // Xlib allocates a buffer even for a read of no items, so it is freed here too.
      if (data) XFree(data);
    }
    if (children) XFree(children);
  };
  walk(DefaultRootWindow(d));
  return clients;
}

// Climbs from the focused window towards the root and looks for `w` on the way. With the focus on
// a child of `w`, the first step does not match and the second does.
bool HasFocus(Display* d, Window w) {
  Window focus;
  int revert;
  XGetInputFocus(d, &focus, &revert);
  // The focus may sit on a child of the client (SDL puts it on the window itself).
  while (focus != None && focus != PointerRoot) {
    if (focus == w) return true;
    Window root, parent, *children = nullptr;
    unsigned int count;
    if (!XQueryTree(d, focus, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    // A window right below the root has already been compared, so nothing is left to climb to.
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

// Requests to the window manager go to the root window with these two masks, which is how it
// receives them; `w` is only named inside the event. The flush sends the message without waiting
// for an effect, so callers must poll for it.
void SendToRoot(Display* d, Window w, const char* message, const long (&data)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = Intern(d, message);
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(d);
}

// Pixels come out row by row as 0xRRGGBB. The image is empty when the size is not positive, as
// InnerRect reports for a vanished window, or when the server refuses the read, as it does for a
// window that is not viewable.
RgbImage ReadImage(Display* d, Window w, int width, int height) {
  RgbImage image;
  if (width <= 0 || height <= 0) return image;
  XImage* x = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                        AllPlanes, ZPixmap);
  if (!x) return image;
  image.Width = width;
  image.Height = height;
  image.Pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int xx = 0; xx < width; ++xx) {
      const unsigned long p = XGetPixel(x, xx, y);
      // TrueColor visuals: take each channel through its mask to 8 bits.
      auto channel = [p](unsigned long mask) -> std::uint32_t {
        // Without a set bit in the mask, the loop below would never end.
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long bits = mask >> shift;
        const unsigned long v = (p & mask) >> shift;
        // Scales the channel's own range to 0..255. A 6-bit green with mask 0x07E0 has shift 5 and
        // bits 63, so a value of 32 becomes 32 * 255 / 63 = 129 and 63 becomes 255. An 8-bit
        // channel stays as it is.
        return static_cast<std::uint32_t>(v * 255 / bits);
      };
      image.Pixels[static_cast<std::size_t>(y) * width + xx] =
          (channel(x->red_mask) << 16) | (channel(x->green_mask) << 8) | channel(x->blue_mask);
    }
  }
  XDestroyImage(x);
  return image;
}

// Presses or releases the key that carries `keysym` in the server's current mapping; false, with
// nothing sent, when no key does.
bool SendKey(Display* d, XKeySym keysym, bool press) {
  const KeyCode code = XKeysymToKeycode(d, static_cast<KeySym>(keysym));
  if (code == 0) return false;
  // A keysym found only at the shifted level of its key needs Shift held.
  const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != static_cast<KeySym>(keysym) &&
                       XkbKeycodeToKeysym(d, code, 0, 1) == static_cast<KeySym>(keysym);
  // Shift goes down before the key and comes up after it, so both key events happen under Shift.
  // For "A" on a US layout, level 0 is "a" and level 1 is "A", so Shift is used; it then stays
  // held from the press until the matching release.
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  if (shifted && press) XTestFakeKeyEvent(d, shift, True, CurrentTime);
  XTestFakeKeyEvent(d, code, press ? True : False, CurrentTime);
  if (shifted && !press) XTestFakeKeyEvent(d, shift, False, CurrentTime);
  // Waits until the server has processed the events, not merely until they are sent.
  XSync(d, False);
  return true;
}

}  // namespace

// The connection closes when the last copy of the returned pointer goes; the raw pointers given to
// the other functions do not keep it open.
std::shared_ptr<XDisplay> OpenDisplay(std::string& error) {
  const char* name = std::getenv("DISPLAY");
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    error = std::string("cannot open X display ") + (name ? name : "(DISPLAY is not set)");
    return {};
  }
  int event, errorBase, major, minor;
  // SendKey works through this extension, so its absence is reported here and not at the first
  // key.
  if (!XTestQueryExtension(d, &event, &errorBase, &major, &minor)) {
    XCloseDisplay(d);
    error = "the X server has no XTEST extension";
    return {};
  }
  // The handler belongs to the whole process, so it applies to every Xlib connection in it.
  XSetErrorHandler(IgnoreXError);
  return std::shared_ptr<XDisplay>(d, [](Display* p) { XCloseDisplay(p); });
}

// Only the client's source has a fallback, used when its first property gives no value; an empty
// title set there stays empty. The other sources give an empty string when their property is
// missing, so a window manager that sets no visible name yields "".
std::string Caption(XDisplay* d, XWindow w, CaptionSource source) {
  const Atom utf8 = Intern(d, "UTF8_STRING");
  std::optional<std::string> text;
  switch (source) {
    case CaptionSource::Client:
      text = TextProperty(d, w, "_NET_WM_NAME", utf8);
      if (!text) text = TextProperty(d, w, "WM_NAME", AnyPropertyType);
      break;
    case CaptionSource::Legacy: text = TextProperty(d, w, "WM_NAME", AnyPropertyType); break;
    case CaptionSource::WindowManager:
      text = TextProperty(d, w, "_NET_WM_VISIBLE_NAME", utf8);
      break;
  }
  return text.value_or(std::string());
}

// Reads the client list anew on each try, so it also finds a window that opens or gets its title
// during the wait. The caption must match exactly, the first match wins, and 0 means that time ran
// out.
XWindow FindWindowByCaption(XDisplay* d, std::string_view caption, Millis timeout) {
  XWindow found = 0;
  PollUntil(timeout, [&] {
    for (Window w : ClientWindows(d)) {
      if (Caption(d, w) == caption) {
        found = w;
        return true;
      }
    }
    return false;
  });
  return found;
}

// Relies on the process id that the client itself puts on its window; windows without one are
// passed over. Of several windows of one process, the first in the list is taken, and 0 means none
// came in time.
XWindow FindWindowByPid(XDisplay* d, long pid, Millis timeout) {
  XWindow found = 0;
  PollUntil(timeout, [&] {
    for (Window w : ClientWindows(d)) {
      const auto pids = LongProperty(d, w, "_NET_WM_PID", XA_CARDINAL);
      if (!pids.empty() && static_cast<long>(pids[0]) == pid) {
        found = w;
        return true;
      }
    }
    return false;
  });
  return found;
}

// A window that is gone reads as an empty caption, so waiting for "" also succeeds once the window
// has been destroyed.
bool WaitForCaption(XDisplay* d, XWindow w, std::string_view caption, Millis timeout,
                    CaptionSource source) {
  return PollUntil(timeout, [&] { return Caption(d, w, source) == caption; });
}

ScreenRect ScreenSize(XDisplay* d) {
  return {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

// The position in the attributes is relative to the parent, which may be the window manager's
// frame. Translating the window's own corner (0, 0) to the root gives screen coordinates instead.
// All zeros when the window is gone.
ScreenRect InnerRect(XDisplay* d, XWindow w) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, w, &attributes)) return {};
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

// Widens the inner area by the borders that the window manager reports. An inner area of 400 x 300
// at (11, 44) with extents 1, 1, 24, 2 becomes 402 x 326 at (10, 20). Without four extents the
// inner area is returned unchanged.
ScreenRect FrameRect(XDisplay* d, XWindow w) {
  ScreenRect r = InnerRect(d, w);
  const auto extents = LongProperty(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (extents.size() == 4) {  // left, right, top, bottom
    r.X -= static_cast<int>(extents[0]);
    r.Y -= static_cast<int>(extents[2]);
    r.Width += static_cast<int>(extents[0] + extents[1]);
    r.Height += static_cast<int>(extents[2] + extents[3]);
  }
  return r;
}

// Viewable means that the window and all its ancestors are mapped, so a client inside an unmapped
// frame does not count. A window covered by others does.
bool IsOnScreen(XDisplay* d, XWindow w) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable;
}

bool WaitForOnScreen(XDisplay* d, XWindow w, Millis timeout) {
  return PollUntil(timeout, [&] { return IsOnScreen(d, w); });
}

// True for a window that is merely unmapped as well as for a destroyed one, so hiding a window
// also ends the wait.
bool WaitForWindowGone(XDisplay* d, XWindow w, Millis timeout) {
  return PollUntil(timeout, [&] { return !IsOnScreen(d, w); });
}

std::vector<std::string> WindowTypes(XDisplay* d, XWindow w) {
  return AtomNames(d, LongProperty(d, w, "_NET_WM_WINDOW_TYPE", XA_ATOM));
}

std::vector<std::string> WindowStates(XDisplay* d, XWindow w) {
  return AtomNames(d, LongProperty(d, w, "_NET_WM_STATE", XA_ATOM));
}

std::vector<std::string> AllowedActions(XDisplay* d, XWindow w) {
  return AtomNames(d, LongProperty(d, w, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM));
}

// This property's type is an atom of the same name as the property itself.
std::vector<unsigned long> MotifHints(XDisplay* d, XWindow w) {
  return LongProperty(d, w, "_MOTIF_WM_HINTS", Intern(d, "_MOTIF_WM_HINTS"));
}

// 0 both when the window names no owner and when it cannot be read.
XWindow TransientFor(XDisplay* d, XWindow w) {
  Window owner = 0;
  if (!XGetTransientForHint(d, w, &owner)) return 0;
  return owner;
}

// The size fields are copied only when the client's flags say it set them; otherwise HasMin or
// HasMax keeps its default and the numbers beside it mean nothing.
SizeHints NormalHints(XDisplay* d, XWindow w) {
  SizeHints hints;
  XSizeHints x{};
  long supplied = 0;
  if (!XGetWMNormalHints(d, w, &x, &supplied)) return hints;
  if (x.flags & PMinSize) {
    hints.HasMin = true;
    hints.MinWidth = x.min_width;
    hints.MinHeight = x.min_height;
  }
  if (x.flags & PMaxSize) {
    hints.HasMax = true;
    hints.MaxWidth = x.max_width;
    hints.MaxHeight = x.max_height;
  }
  return hints;
}

ClassHint WindowClass(XDisplay* d, XWindow w) {
  ClassHint hint;
  XClassHint x{};
  if (!XGetClassHint(d, w, &x)) return hint;
  // Copied into the result first, since Xlib allocated both strings and they are freed below.
  if (x.res_name) hint.Instance = x.res_name;
  if (x.res_class) hint.Class = x.res_class;
  XFree(x.res_name);
  XFree(x.res_class);
  return hint;
}

std::vector<IconImage> WindowIcons(XDisplay* d, XWindow w) {
  Atom actualType;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  // Up to 4 MiB of 32-bit items: far more than any icon a window sets.
  if (XGetWindowProperty(d, w, Intern(d, "_NET_WM_ICON"), 0, 1L << 20, False, XA_CARDINAL,
                         &actualType, &format, &count, &after, &data) == Success &&
      data) {
    // Xlib hands 32-bit items over as longs.
    if (format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      items.assign(longs, longs + count);
    }
    XFree(data);
  }
  std::vector<IconImage> icons;
  // The property is a run of records, each a width, a height and then width * height pixels. A 16
  // x 16 icon takes 2 + 256 = 258 items, so the next record starts at item 258.
  for (std::size_t at = 0; at + 2 <= items.size();) {
    IconImage icon;
    icon.Width = static_cast<int>(items[at]);
    icon.Height = static_cast<int>(items[at + 1]);
    const std::size_t pixels = items[at] * items[at + 1];
    // One record with no size or too few pixels discards the whole list, including the icons read
    // before it. The loop's condition guarantees the two header items, so the subtraction cannot
    // wrap.
    if (icon.Width <= 0 || icon.Height <= 0 || items.size() - at - 2 < pixels) return {};
    for (std::size_t i = 0; i < pixels; ++i) {
      icon.Argb.push_back(static_cast<std::uint32_t>(items[at + 2 + i]));
    }
    icons.push_back(std::move(icon));
    at += 2 + pixels;
  }
  return icons;
}

RgbImage CaptureWindow(XDisplay* d, XWindow w) {
  // Checked first because the server refuses to read a window that is not viewable.
  if (!IsOnScreen(d, w)) return {};
  const ScreenRect r = InnerRect(d, w);
  return ReadImage(d, w, r.Width, r.Height);
}

RgbImage CaptureRoot(XDisplay* d) {
  const ScreenRect r = ScreenSize(d);
  return ReadImage(d, DefaultRootWindow(d), r.Width, r.Height);
}

// A `w` of 0 stands for the whole screen. An unreadable window is reported here, before any file
// is written; later failures come from SavePng with its own reason.
bool SaveScreenshot(XDisplay* d, XWindow w, const std::string& path, std::string& error) {
  const RgbImage image = w ? CaptureWindow(d, w) : CaptureRoot(d);
  if (image.Pixels.empty()) {
    error = path + ": the window could not be read (not viewable)";
    return false;
  }
  return SavePng(image, path, error);
}

bool WaitForFocus(XDisplay* d, XWindow w, Millis timeout) {
  return PollUntil(timeout, [&] { return HasFocus(d, w); });
}

// Asks the window manager first and, after half of the timeout, sets the focus directly. With no
// window manager the first half passes unused: of 10 s, 5 s go by before the second attempt.
bool FocusWindow(XDisplay* d, XWindow w, Millis timeout) {
  // Source 2: a pager or test tool, which window managers obey without focus-stealing checks.
  SendToRoot(d, w, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0, 0, 0});
  if (PollUntil(timeout / 2, [&] { return HasFocus(d, w); })) return true;
  // The server rejects this for a window that is not viewable. The error handler swallows that
  // error, and the poll below then runs out and returns false.
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  return PollUntil(timeout / 2, [&] { return HasFocus(d, w); });
}

// The key, and Shift where the keysym needs it, stays down on the server until KeyUp is called
// with the same keysym.
bool KeyDown(XDisplay* d, XKeySym keysym) { return SendKey(d, keysym, true); }
bool KeyUp(XDisplay* d, XKeySym keysym) { return SendKey(d, keysym, false); }
bool TapKey(XDisplay* d, XKeySym keysym) {
  // When no key carries the keysym, the press fails and no release is sent.
  return SendKey(d, keysym, true) && SendKey(d, keysym, false);
}

// Changes the server's keyboard setting for all its clients, and closing this connection does not
// undo it; a caller that turns it off has to turn it on again.
void SetAutoRepeat(XDisplay* d, bool on) {
  if (on) {
    XAutoRepeatOn(d);
  } else {
    XAutoRepeatOff(d);
  }
  XSync(d, False);
}

void RequestClose(XDisplay* d, XWindow w) {
  // Here the time comes before the source, the reverse of the order in FocusWindow's message. This
  // only asks, so the window may still be there on return; WaitForWindowGone tells when it has
  // left.
  SendToRoot(d, w, "_NET_CLOSE_WINDOW", {CurrentTime, 2, 0, 0, 0});
}

}  // namespace x11probe

}  // namespace hillmesh
