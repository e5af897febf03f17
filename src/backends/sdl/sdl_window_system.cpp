// The SDL2 backend of the window-system services, on X11 or natively on Wayland, with the
// display's traits decided once as the window is made (display_traits.h). X11 is reached
// directly, on SDL's own connection, for what SDL does not offer: the display's resolution as
// desktops set it; a black window background, which the X server then paints on every
// exposure, before and without any graphics device; the Motif hints that leave the window
// manager only a move and a close function; and a caption change that costs one property
// rather than SDL's two.
#include "backends/sdl/sdl_window_system.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "backends/sdl/close_signals.h"
#include "backends/sdl/font_resolution.h"
#include "backends/sdl/sdl_gl_surface.h"
#include "backends/sdl/caption_pacing.h"
#include "backends/sdl/display_resolution.h"
#include "backends/sdl/font_resolution.h"
#include "backends/sdl/key_codes.h"
#include "backends/sdl/message_text.h"
#include "backends/sdl/setting_number.h"
#include "backends/sdl/video_start.h"
#include "backends/sdl/wayland_plain_window.h"
#include "backends/sdl/wayland_window_size.h"
#include "backends/sdl/renderer_threads.h"
#include "backends/sdl/window_identity.h"
#include "backends/sdl/x11_error_trap.h"
#include "backends/sdl/x11_window.h"

namespace hillmesh {

// The main window's X11 window and the atoms of its UTF-8 title, looked up once: the
// connection is SDL's, so requests on it keep their order with SDL's own.
struct X11Caption {
  X11Window Target;
  Atom Utf8String = 0;
  Atom NetWmName = 0;
};

namespace {

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

bool IsCloseRequest(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

// Before the window is first shown: window managers read the hints when it is mapped.
void SetUpX11Window(const X11Window& window) {
  Display* display = window.Connection;
  // Pixel 0 is black in the TrueColor visuals that OpenGL windows use.
  XSetWindowBackground(display, window.Id, 0);
  XClearWindow(display, window.Id);
  // flags: functions and decorations given; functions: move, close; decorations: border,
  // title, window menu.
  const long motif[5] = {1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};
  const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window.Id, hints, hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  XFlush(display);
}

std::unique_ptr<X11Caption> FindX11Caption(const X11Window& window) {
  auto caption = std::make_unique<X11Caption>();
  caption->Target = window;
  caption->Utf8String = XInternAtom(window.Connection, "UTF8_STRING", False);
  caption->NetWmName = XInternAtom(window.Connection, "_NET_WM_NAME", False);
  return caption;
}

// The first Wayland output's resolution (display_traits.h: WaylandDpi), from what SDL reports
// of its own mode, its desktop mode and its physical size.
float WaylandOutputDpi() {
  SDL_DisplayMode native{};
  SDL_DisplayMode desktop{};
  int nativeWidth = 0;
  int desktopWidth = 0;
  if (SDL_GetDisplayMode(0, 0, &native) == 0 && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    nativeWidth = native.w;
    desktopWidth = desktop.w;
  }
  float reported = 0.0f;
  if (SDL_GetDisplayDPI(0, &reported, nullptr, nullptr) != 0) reported = 0.0f;
  return WaylandDpi(nativeWidth, desktopWidth, reported);
}

// The X display's resolution, read on SDL's own connection before the main window is made,
// since it sizes the window. SDL hands its connection out only with a window: a hidden one,
// never shown, lends it. That costs about what a connection of our own would (half a
// millisecond); sizing the main window again once made costs SDL's waits for the window
// manager (some 20 ms).
float X11DisplayDpi() {
  SDL_Window* lender = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (lender == nullptr) return UsableDpi(0.0f);
  const std::optional<X11Window> x11 = X11WindowOf(lender);
  const float dpi = x11 ? X11DesktopDpi(*x11) : UsableDpi(0.0f);
  SDL_DestroyWindow(lender);
  return dpi;
}

// The main window's size in pixels, and what SDL is asked for: logical units on Wayland.
struct WindowSize {
  ClientSize Pixels;
  ClientSize Asked;
};

WindowSize MainWindowSize(const DisplayTraits& display) {
  const int width = TwipsToPixels(MainWindowInnerWidthTwips, display.Dpi);
  const int height = TwipsToPixels(MainWindowInnerHeightTwips, display.Dpi);
  if (!display.SizedInLogicalUnits) return {{width, height}, {width, height}};
  return {{width, height}, {LogicalSize(width, display.Dpi), LogicalSize(height, display.Dpi)}};
}

// The hidden main window, with OpenGL where the display has it; the traits learn why not. On
// Wayland without EGL, `plain` stands in for it.
Result MakeMainWindow(const WindowSize& size, DisplayTraits& display, SDL_Window*& window,
                      std::unique_ptr<WaylandPlainWindow>& plain) {
  // A normal window: window managers that honour the Motif hints (SetUpX11Window) give it a
  // small title bar with a close button only, and skip-taskbar keeps it off the taskbar. A
  // utility window would say as much, but weston's X window manager never gives one the
  // keyboard, not even when clicked.
  // Not resizable: its smallest and largest size are both the size asked for, on X11 (size
  // hints) and on Wayland (the toplevel's minimum and maximum size), so that tiling window
  // managers and compositors float it and none offers to maximise it. Where one still forces
  // another size (a tile it is moved into), SDL takes that size for the window, and the
  // device shows the frame in it at its own proportions.
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR;
  if (display.SizedInLogicalUnits) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  const int width = size.Asked.Width;
  const int height = size.Asked.Height;
  const WindowPosition place = PlaceOnFirstDisplay(width, height);
  // On X11 SDL tries a GL context while it makes an OpenGL window; a driver that cannot make
  // one answers with an X error, which must not end the program (x11_error_trap.h).
  X11ErrorTrap trap;
  window = SDL_CreateWindow(MainWindowCaption, place.X, place.Y, width, height,
                            flags | SDL_WINDOW_OPENGL);
  if (!window) {
    // A display without OpenGL still gets its window; the device made on it then says why it
    // cannot draw.
    const std::string withOpenGl = SDL_GetError();
    if (display.System == DisplaySystem::Wayland) {
      // On Wayland a window is seen only once a picture is attached to it, and without EGL SDL
      // attaches none (some versions make no window at all): a plain window of our own, which
      // has its picture, stands in, so that the device's failure is still shown and waits for
      // the close as on any display without OpenGL.
      const char* appId = SDL_getenv("SDL_VIDEO_WAYLAND_WMCLASS");
      (void)WaylandPlainWindow::Open(MainWindowCaption, appId != nullptr ? appId : "", width,
                                     height, plain);
    } else {
      window = SDL_CreateWindow(MainWindowCaption, place.X, place.Y, width, height, flags);
    }
    const std::optional<X11Window> x11 = X11WindowOf(window);
    const bool serverHasGlx = !x11 || ServerHasGlx(*x11);  // where it cannot be asked, SDL's
    display.OpenGl.WhyNot = WhyNoOpenGl(display.System, serverHasGlx, withOpenGl);
    if (!window && !plain) return Fail(E_FAIL, "the main window cannot be created: " + withOpenGl);
  }
  trap.Watch(window);
  display.OpenGl.DriverError = trap.FirstError();
  return Ok();
}

}  // namespace

Result CreateSdlWindowSystem(std::unique_ptr<SdlWindowSystem>& out) {
  // SIGTERM and SIGINT are the program's own (close_signals.h): SDL's handlers would keep
  // catching a second signal, where ours let it end a close that hangs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  std::unique_ptr<SdlWindowSystem> system(new SdlWindowSystem());
  NameWindowsAfterTheDesktopEntry();
  LimitRendererThreads();
  if (Result started = StartSdlVideo(); started.Failed()) return started;
  system->videoStarted_ = true;
  CatchCloseSignals();

  DisplayTraits& display = system->display_;
  display = TraitsOfSystem(DisplaySystemOfDriver(SDL_GetCurrentVideoDriver()));
  // A driver that the user named keeps 96.
  if (display.System == DisplaySystem::X11) display.Dpi = X11DisplayDpi();
  if (display.System == DisplaySystem::Wayland) display.Dpi = WaylandOutputDpi();
  const WindowSize size = MainWindowSize(display);
  AskForTheDevicesOpenGl();
  Result made = MakeMainWindow(size, display, system->window_, system->plainWindow_);
  if (made.Failed()) return made;
  const std::optional<X11Window> x11 = X11WindowOf(system->window_);
  if (x11) {
    SetUpX11Window(*x11);
    system->x11Caption_ = FindX11Caption(*x11);
  } else if (display.System == DisplaySystem::X11) {
    // SDL did not hand over the X11 window: its own title then, at once.
    display.Captions = CaptionRoute::SdlTitle;
  }
  system->askedSize_ = size.Pixels;
  system->captions_.Route = display.Captions;
  system->surface_ = std::make_unique<SdlGlSurface>(system->window_, display.OpenGl);
  GiveWindowTheIcon(system->window_);
  // The font configuration is read while the window is shown (which waits for the window
  // manager) and the device is made. Not earlier: beside SDL's start of OpenGL, which
  // allocates as busily, the two only slow each other down.
  system->fonts_ = std::make_shared<FontConfigurationLoad>();
  // Key presses are wanted as keys, not as text.
  SDL_StopTextInput();
  out = std::move(system);
  return Ok();
}

SdlWindowSystem::~SdlWindowSystem() {
  surface_.reset();  // its context before the window
  if (window_) SDL_DestroyWindow(window_);
  plainWindow_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL also lets go of what SDL keeps beside its subsystems (its D-Bus
  // connection, hints); SDL_QuitSubSystem alone leaves them.
  if (videoStarted_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::int32_t SdlWindowSystem::GetTickCount() {
  // Milliseconds since the system started, not since SDL did, as the program's tick count
  // is. 32 bits that wrap after 49.7 days, read as signed from 24.9 days on: only differences
  // count.
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
    return static_cast<std::int32_t>(SDL_GetTicks());
  }
  const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000U +
                            static_cast<std::uint64_t>(now.tv_nsec) / 1000000U;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(milliseconds));
}

std::int32_t SdlWindowSystem::GetInputState() {
  PassCaptionMoment(CaptionMoment::InputCheck);
  if (!open_) return 0;  // a hidden window has no input
  if (closeSignalled_ || TakeCloseSignal()) {
    closeSignalled_ = true;  // held for the event pass that follows
    return 1;
  }
  if (plainWindow_ && plainWindow_->CloseRequested()) return 1;
  SDL_PumpEvents();
  if (display_.HoldsItsSizeItself) FollowWaylandWindowSize(window_, sizeHold_);
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0) return 1;
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) > 0) {
    return 1;
  }
  // On X11 the close button belongs to the window manager: its click reaches the program as a
  // close request, not as input. Counting the request keeps the window closable while the run
  // loop only processes events when input waits.
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return 1;
  SDL_Event windowEvents[256];
  const int count =
      SDL_PeepEvents(windowEvents, 256, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < count; ++i) {
    if (IsCloseRequest(windowEvents[i])) return 1;
  }
  return 0;
}

void SdlWindowSystem::ProcessPendingEvents() {
  PassCaptionMoment(CaptionMoment::EventPass);
  const bool plainClose = plainWindow_ && plainWindow_->CloseRequested();
  if (open_ && (plainClose || closeSignalled_ || TakeCloseSignal())) {
    // A close signal, or the plain window's close, is a close request like the close button's.
    closeSignalled_ = false;
    if (handlers_.QueryUnload) handlers_.QueryUnload();
    Close();
    return;
  }
  SDL_Event event;
  // A handler may process events itself (a geometry update does); each event is taken off
  // the queue before it is dispatched, so none is seen twice.
  while (SDL_PollEvent(&event)) Dispatch(event);
  if (display_.HoldsItsSizeItself && open_) FollowWaylandWindowSize(window_, sizeHold_);
}

void SdlWindowSystem::Dispatch(const SDL_Event& event) {
  if (!open_) return;  // a closed window gets no more events
  if (IsCloseRequest(event)) {
    if (handlers_.QueryUnload) handlers_.QueryUnload();
    Close();
    return;
  }
  // Auto-repeat only repeats key presses; a held key gives a single release.
  if (event.type == SDL_KEYUP && event.key.windowID == SDL_GetWindowID(window_)) {
    const std::int16_t code = VirtualKeyCode(event.key.keysym.scancode, event.key.keysym.sym);
    if (code != 0 && handlers_.KeyUp) handlers_.KeyUp(code, ShiftState(event.key.keysym.mod));
  }
}

void SdlWindowSystem::Close() {
  // Hidden at once; the window itself goes with this object when the program ends, after the
  // device that presents into it.
  open_ = false;
  if (plainWindow_) {
    plainWindow_->Hide();
    return;
  }
  SDL_HideWindow(window_);
}

Result SdlWindowSystem::ShowMessageBox(std::string_view text, std::int32_t style,
                                       std::string_view title) {
  PassCaptionMoment(CaptionMoment::MessageBox);
  // Before the box: whoever started the program from a terminal sees the message even when
  // the box cannot be shown, or is closed unread. One write, so that the line stays whole.
  const std::string line = MessageBoxLogLine(title, text);
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  (void)std::fflush(stderr);
  const std::string message = MessageBoxText(text);
  const std::string caption(title);
  SDL_MessageBoxButtonData ok{};
  ok.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  ok.buttonid = 1;
  ok.text = "OK";
  SDL_MessageBoxData box{};
  box.flags = MessageBoxIconFlag(style);
  // A closed window is hidden; a box owned by it would be hidden with it.
  box.window = open_ ? window_ : nullptr;
  box.title = caption.c_str();
  box.message = message.c_str();
  box.numbuttons = 1;
  box.buttons = &ok;
  int pressed = 0;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    return Fail(E_FAIL, SdlError("the message box cannot be shown"));
  }
  return Ok();
}

void SdlWindowSystem::ReportOnStandardError(std::string_view text) {
  const std::string line = StandardErrorLine(text);
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  (void)std::fflush(stderr);
}

void SdlWindowSystem::SetHandlers(WindowHandlers handlers) { handlers_ = std::move(handlers); }

Result SdlWindowSystem::ShowWindow() {
  if (!open_) return Fail(D3DERR_INVALIDCALL, "the main window has been closed");
  PassCaptionMoment(CaptionMoment::ShowWindow);
  if (plainWindow_) {
    plainWindow_->Show();
    return Ok();
  }
  SDL_ShowWindow(window_);
  if (display_.HoldsItsSizeItself) StartHoldingWaylandWindowSize(window_, sizeHold_);
  if (display_.AsksForTheKeyboard) SDL_RaiseWindow(window_);
  return Ok();
}

Result SdlWindowSystem::SetCaption(std::string_view caption) {
  caption_.assign(caption);
  if (x11Caption_) {
    // The bytes as they are: _NET_WM_NAME is UTF-8. Flushed, so that the window manager has
    // it without waiting for an event pass; the flush is the write that the pass would make.
    const X11Caption& x = *x11Caption_;
    XChangeProperty(x.Target.Connection, x.Target.Id, x.NetWmName, x.Utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption_.data()),
                    static_cast<int>(caption_.size()));
    XFlush(x.Target.Connection);
  }
  PassCaptionMoment(CaptionMoment::NewCaption);
  return Ok();
}

void SdlWindowSystem::PassCaptionMoment(CaptionMoment moment) {
  if (!TitleGoesNow(captions_, moment, GetTickCount())) return;
  if (plainWindow_) {
    plainWindow_->SetCaption(caption_);
    return;
  }
  SDL_SetWindowTitle(window_, caption_.c_str());
}

HWND SdlWindowSystem::WindowHandle() {
  // The plain window stands for the main window too: a device asked for on it must fail for
  // the want of OpenGL, which its surface names, not for the want of a window.
  if (plainWindow_) return plainWindow_.get();
  return window_;
}

ClientSize SdlWindowSystem::InnerSize() {
  // SDL's size of a Wayland window is in logical units, and its buffer takes the output's
  // scale only once the window is on an output: the size asked, in pixels, is what it gets.
  if (display_.SizedInLogicalUnits) return askedSize_;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return {width, height};
}

std::int32_t SdlWindowSystem::ScaleToDisplay(std::int32_t pixelsAt96Dpi) {
  return Pixels96ToPixels(pixelsAt96Dpi, display_.Dpi);
}

std::string SdlWindowSystem::ProgramFolder() { return SdlProgramFolder(); }

std::string SdlProgramFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return ".";
  std::string folder(base);
  SDL_free(base);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

float SdlWindowSystem::NextRandom() { return random_.Next(); }

Result SdlWindowSystem::CreateSystemFont(std::shared_ptr<SystemFont>& font) {
  font = std::make_shared<FontconfigSystemFont>(display_.Dpi, fonts_);
  return Ok();
}

}  // namespace hillmesh
