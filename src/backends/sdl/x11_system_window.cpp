// The X11 main window of x11_system_window.h.
#include "backends/sdl/x11_system_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <poll.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/desktop/display_resolution.h"
#include "backends/desktop/xsettings_dpi.h"
#include "backends/sdl/sdl_system_window.h"
#include "backends/sdl/window_icon.h"
#include "backends/sdl/window_identity.h"
#include "backends/sdl/x11_error_trap.h"
#include "backends/sdl/x11_window.h"
#include "backends/sdl/x11_window_loss.h"

namespace hillmesh {

namespace {

// The atoms the window and its resolution are told by, looked up once.
struct X11Atoms {
  Atom MotifHints = 0;
  Atom NetWmIcon = 0;
  Atom Manager = 0;            // a settings manager that takes its selection says so on the root
  Atom SettingsSelection = 0;  // _XSETTINGS_S<screen>
  Atom Settings = 0;           // the manager window's property that holds the settings
};

X11Atoms LookUpAtoms(Display* display) {
  const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
  char* names[] = {const_cast<char*>("_MOTIF_WM_HINTS"), const_cast<char*>("_NET_WM_ICON"),
                   const_cast<char*>("MANAGER"), const_cast<char*>(selection.c_str()),
                   const_cast<char*>("_XSETTINGS_SETTINGS")};
  Atom atoms[5] = {};
  XInternAtoms(display, names, 5, False, atoms);
  return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4]};
}

// A whole property of `window` as bytes; empty when it has none (or the window is gone).
std::vector<unsigned char> PropertyBytes(Display* display, Window window, Atom property,
                                         Atom type) {
  std::vector<unsigned char> bytes;
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // Up to 4 MB, in 32-bit units.
  if (XGetWindowProperty(display, window, property, 0, 1L << 20, False, type, &actualType, &format,
                         &items, &after, &data) == Success &&
      data != nullptr && format == 8) {
    bytes.assign(data, data + items);
  }
  if (data != nullptr) XFree(data);
  return bytes;
}

// Xft.dpi in the resource text `resources` (null: none), or null.
std::optional<std::string> XftDpiOf(const char* resources) {
  if (resources == nullptr) return std::nullopt;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  std::optional<std::string> dpi;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    dpi = std::string(value.addr);
  }
  XrmDestroyDatabase(database);
  return dpi;
}

// The resolution as the desktop sets it: the Xft/DPI of the settings manager that `owner`
// (None: no manager) is, else Xft.dpi in `resources` (the resource database's text, null:
// none), else the screen's.
float X11ResolutionNow(SDL_Window* window, const X11Window& x11, const X11Atoms& atoms,
                       Window owner, const char* resources) {
  Display* display = x11.Connection;
  float fromManager = 0.0f;
  if (owner != None) {
    // The manager may have gone meanwhile: its window is then gone, which must not end the
    // program.
    X11ErrorTrap trap;
    trap.Watch(window);
    const std::vector<unsigned char> settings =
        PropertyBytes(display, owner, atoms.Settings, atoms.Settings);
    if (trap.FirstError().empty()) fromManager = XSettingsDpi(settings.data(), settings.size());
  }
  const std::optional<std::string> xftDpi = XftDpiOf(resources);
  const int screen = DefaultScreen(display);
  return ChooseDpi(fromManager,
                   X11Dpi(xftDpi ? xftDpi->c_str() : nullptr, DisplayWidth(display, screen),
                          DisplayWidthMM(display, screen)));
}

// The settings manager's window now, watched by `window`'s connection when `watch`; None while
// there is no manager.
Window SettingsManager(SDL_Window* window, const X11Window& x11, const X11Atoms& atoms,
                       bool watch) {
  X11ErrorTrap trap;
  trap.Watch(window);
  const Window owner = XGetSelectionOwner(x11.Connection, atoms.SettingsSelection);
  if (owner != None && watch) {
    XSelectInput(x11.Connection, owner, PropertyChangeMask | StructureNotifyMask);
  }
  return trap.FirstError().empty() ? owner : None;
}

class X11SystemWindow final : public SdlSystemWindow {
 public:
  X11SystemWindow(SDL_Window* window, const DisplayTraits& traits, float dpi, X11Window x11)
      : SdlSystemWindow(window, traits, dpi), x11_(x11), atoms_(LookUpAtoms(x11.Connection)) {
    SetUp();
    WatchResolution();
    WatchForWindowLoss(x11_);  // another client's destroying it ends the program as a close
  }
  ~X11SystemWindow() override {
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    // The errors of destroying a window that is already gone are the watch's to take.
    DestroyWindow();
    StopWatchingForWindowLoss();
  }

  bool EventsMayWait() override {
    Display* display = x11_.Connection;
    // Read from the connection already, or waiting on it.
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    return poll(&connection, 1, 0) != 0;  // a failed poll leaves the pass to SDL
  }

  bool ResolutionChanged() override {
    if (!settingsMoved_ && !resourcesChanged_) return false;
    if (settingsMoved_) FollowSettingsManager();
    settingsMoved_ = resourcesChanged_ = false;
    const float now = ResolutionNow();
    if (now == dpi_) return false;
    dpi_ = now;
    const ClientSize pixels = MainWindowPixels(dpi_);
    SDL_SetWindowSize(window_, pixels.Width, pixels.Height);
    return true;
  }

 private:
  // Before the window is first shown: window managers read the hints and the icon when it is
  // mapped.
  void SetUp() {
    Display* display = x11_.Connection;
    // Pixel 0 is black in the TrueColor visuals that OpenGL windows use.
    XSetWindowBackground(display, x11_.Id, 0);
    XClearWindow(display, x11_.Id);
    // flags: functions and decorations given; functions: move, close; decorations: border,
    // title, window menu.
    const long motif[5] = {1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};
    XChangeProperty(display, x11_.Id, atoms_.MotifHints, atoms_.MotifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    // Every size of the icon: SDL gives _NET_WM_ICON one, and a title bar, a task switcher and
    // a dock each want their own. Xlib takes 32-bit property items as longs, whatever the size
    // of a long.
    const std::vector<long> icon(WindowIconCardinals,
                                 WindowIconCardinals + WindowIconCardinalCount);
    XChangeProperty(display, x11_.Id, atoms_.NetWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()),
                    static_cast<int>(icon.size()));
    XFlush(display);
  }

  // The root window tells of a new resource database (xrdb) and of a settings manager that
  // comes; the manager's window of new settings and of its going. SDL hands each X event on as
  // a window-manager event, which the filter reads and keeps out of SDL's queue.
  void WatchResolution() {
    Display* display = x11_.Connection;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    const long had =
        XGetWindowAttributes(display, root, &attributes) ? attributes.your_event_mask : 0;
    XSelectInput(display, root, had | PropertyChangeMask | StructureNotifyMask);
    FollowSettingsManager();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SetEventFilter(NoteResolutionEvent, this);
  }

  void FollowSettingsManager() { settingsOwner_ = SettingsManager(window_, x11_, atoms_, true); }

  // The resolution as the desktop sets it now, the resource database as the root window holds
  // it now (not as the server held it when SDL connected).
  float ResolutionNow() {
    Display* display = x11_.Connection;
    std::vector<unsigned char> resources =
        PropertyBytes(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING);
    resources.push_back('\0');
    return X11ResolutionNow(window_, x11_, atoms_, settingsOwner_,
                            reinterpret_cast<const char*>(resources.data()));
  }

  // Inside SDL's event pump, on the program's thread: only notes what changed.
  static int NoteResolutionEvent(void* self, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    auto& window = *static_cast<X11SystemWindow*>(self);
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = message->msg.x11.event;
    const Window root = DefaultRootWindow(window.x11_.Connection);
    // New resources on the root window, or new settings on the manager's window.
    const bool newResources =
        x.type == PropertyNotify &&
        ((x.xproperty.window == root && x.xproperty.atom == XA_RESOURCE_MANAGER) ||
         (x.xproperty.window == window.settingsOwner_ &&
          x.xproperty.atom == window.atoms_.Settings));
    // The manager gone, or a manager that takes the settings selection.
    const bool managerMoved =
        (x.type == DestroyNotify && window.settingsOwner_ != None &&
         x.xdestroywindow.window == window.settingsOwner_) ||
        (x.type == ClientMessage && x.xclient.window == root &&
         x.xclient.message_type == window.atoms_.Manager &&
         static_cast<Atom>(x.xclient.data.l[1]) == window.atoms_.SettingsSelection);
    if (newResources) window.resourcesChanged_ = true;
    if (managerMoved) window.settingsMoved_ = true;
    return 0;  // none of SDL's business
  }

  X11Window x11_;
  X11Atoms atoms_;
  Window settingsOwner_ = None;
  bool resourcesChanged_ = false;
  bool settingsMoved_ = false;
};

// The display's resolution before the main window is made, since it sizes the window, on SDL's
// own connection. SDL hands its connection out only with a window: a hidden one, never shown,
// lends it. That costs about what a connection of our own would (half a millisecond); sizing
// the main window again once made costs SDL's waits for the window manager (some 20 ms).
float X11DisplayDpi() {
  SDL_Window* lender = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (lender == nullptr) return UsableDpi(0.0f);
  float dpi = UsableDpi(0.0f);
  if (const std::optional<X11Window> x11 = X11WindowOf(lender)) {
    const X11Atoms atoms = LookUpAtoms(x11->Connection);
    // The database as the server held it when SDL connected: no request for it.
    dpi = X11ResolutionNow(lender, *x11, atoms, SettingsManager(lender, *x11, atoms, false),
                           XResourceManagerString(x11->Connection));
  }
  SDL_DestroyWindow(lender);
  return dpi;
}

}  // namespace

Result OpenX11SystemWindow(const DisplayTraits& traits, std::unique_ptr<SystemWindow>& out) {
  DisplayTraits display = traits;
  display.Dpi = X11DisplayDpi();
  const MadeSdlWindow made = MakeSdlWindow(display, true);
  if (made.Window == nullptr) {
    return Fail(E_FAIL, "the main window cannot be created: " + made.WithoutOpenGl);
  }
  const std::optional<X11Window> x11 = X11WindowOf(made.Window);
  if (!made.WithoutOpenGl.empty()) {
    // Where it cannot be asked, SDL's reason.
    const bool serverHasGlx = !x11 || ServerHasGlx(*x11);
    display.OpenGl.WhyNot = WhyNoOpenGl(display.System, serverHasGlx, made.WithoutOpenGl);
  }
  display.OpenGl.DriverError = made.DriverError;
  if (!x11) {
    // SDL did not hand over the X11 window: SDL's own title then, at once, and the icon
    // through SDL.
    display.Captions = CaptionRoute::SdlTitle;
    GiveWindowTheIcon(made.Window);
    out = std::make_unique<SdlSystemWindow>(made.Window, display, display.Dpi);
    return Ok();
  }
  out = std::make_unique<X11SystemWindow>(made.Window, display, display.Dpi, *x11);
  return Ok();
}

}  // namespace hillmesh
