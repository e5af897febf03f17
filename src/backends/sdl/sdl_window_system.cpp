// The SDL2 backend of the window-system services: SDL's events, message boxes and ticks over
// the main window of the display system the session offers (system_window.h), chosen once.
#include "backends/sdl/sdl_window_system.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "backends/desktop/close_signals.h"
#include "backends/desktop/display_resolution.h"
#include "backends/desktop/font_resolution.h"
#include "backends/desktop/message_text.h"
#include "backends/sdl/key_codes.h"
#include "backends/sdl/message_box_icon.h"
#include "backends/sdl/message_box_wait.h"
#include "backends/sdl/sdl_gl_surface.h"
#include "backends/sdl/video_start.h"
#include "backends/sdl/renderer_threads.h"
#include "backends/sdl/window_identity.h"

namespace hillmesh {

namespace {

bool IsCloseRequest(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

}  // namespace

Result CreateSdlWindowSystem(std::unique_ptr<SdlWindowSystem>& out) {
  // SIGTERM and SIGINT are the program's own (close_signals.h): SDL's handlers would keep
  // catching a second signal, where ours let it end a close that hangs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  std::unique_ptr<SdlWindowSystem> system(new SdlWindowSystem());
  const std::string appId = NameWindowsAfterTheDesktopEntry();
  LimitRendererThreads();
  if (Result started = StartSdlVideo(); started.Failed()) return started;
  system->videoStarted_ = true;
  CatchCloseSignals();

  AskForTheDevicesOpenGl();
  const DisplaySystem displaySystem = DisplaySystemOfDriver(SDL_GetCurrentVideoDriver());
  if (Result made = OpenSystemWindow(displaySystem, appId, system->window_); made.Failed()) {
    return made;
  }
  system->captions_.Route = system->window_->Captions();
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
  window_.reset();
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
  if (window_->CloseRequested()) return 1;
  SDL_PumpEvents();
  window_->FollowSize();
  // A change of resolution waits for its event pass like a close request.
  if (resolutionChanged_ || window_->ResolutionChanged()) {
    resolutionChanged_ = true;
    return 1;
  }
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
  if (open_ && (window_->CloseRequested() || closeSignalled_ || TakeCloseSignal())) {
    // A close signal, or a close the display system asked outside SDL's events (the plain
    // window's close), is a close request like the close button's.
    closeSignalled_ = false;
    if (handlers_.QueryUnload) handlers_.QueryUnload();
    Close();
    return;
  }
  SDL_Event event;
  // A handler may process events itself (a geometry update does); each event is taken off
  // the queue before it is dispatched, so none is seen twice. With nothing waiting on the
  // display, SDL would read nothing: the pass dispatches what SDL holds, which keeps a progress
  // update's pass after every row a small part of the row.
  if (window_->EventsMayWait()) {
    while (SDL_PollEvent(&event)) Dispatch(event);
  } else {
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
      Dispatch(event);
    }
  }
  if (!open_) return;
  window_->FollowSize();
  if (resolutionChanged_ || window_->ResolutionChanged()) {
    resolutionChanged_ = false;
    if (handlers_.ResolutionChanged) handlers_.ResolutionChanged();
  }
}

void SdlWindowSystem::Dispatch(const SDL_Event& event) {
  if (!open_) return;  // a closed window gets no more events
  if (IsCloseRequest(event)) {
    if (handlers_.QueryUnload) handlers_.QueryUnload();
    Close();
    return;
  }
  // Auto-repeat only repeats key presses; a held key gives a single release.
  if (event.type == SDL_KEYUP && window_->Sdl() != nullptr &&
      event.key.windowID == SDL_GetWindowID(window_->Sdl())) {
    const std::int16_t code = VirtualKeyCode(event.key.keysym.scancode, event.key.keysym.sym);
    if (code != 0 && handlers_.KeyUp) handlers_.KeyUp(code, ShiftState(event.key.keysym.mod));
  }
}

void SdlWindowSystem::Close() {
  // Hidden at once; the window itself goes with this object when the program ends, after the
  // device that presents into it.
  open_ = false;
  window_->Hide();
}

Result SdlWindowSystem::ShowMessageBox(std::string_view text, std::int32_t style,
                                       std::string_view title) {
  PassCaptionMoment(CaptionMoment::MessageBox);
  // Before the box: whoever started the program from a terminal sees the message even when
  // the box cannot be shown, or is closed unread. One write, so that the line stays whole.
  const std::string line = MessageBoxLogLine(title, text);
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  (void)std::fflush(stderr);
  // A close signal already waits for its event pass: a box would only be ended by it.
  if (closeSignalled_) return Ok();
  const std::string message = MessageBoxText(text);
  const std::string caption(title);
  SDL_MessageBoxButtonData ok{};
  ok.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  ok.buttonid = 1;
  ok.text = "OK";
  SDL_MessageBoxData box{};
  box.flags = MessageBoxIconFlag(style);
  // A closed window is hidden; a box owned by it would be hidden with it.
  box.window = open_ ? window_->Sdl() : nullptr;
  box.title = caption.c_str();
  box.message = message.c_str();
  box.numbuttons = 1;
  box.buttons = &ok;
  std::string reason;
  switch (ShowMessageBoxUntilACloseSignal(box, reason)) {
    case MessageBoxEnd::Answered: return Ok();
    case MessageBoxEnd::TakenByACloseSignal: closeSignalled_ = true; return Ok();
    case MessageBoxEnd::NotShown: break;
  }
  return Fail(E_FAIL, "the message box cannot be shown: " + reason);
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
  window_->Show();
  return Ok();
}

Result SdlWindowSystem::SetCaption(std::string_view caption) {
  caption_.assign(caption);
  PassCaptionMoment(CaptionMoment::NewCaption);
  return Ok();
}

void SdlWindowSystem::PassCaptionMoment(CaptionMoment moment) {
  if (!TitleGoesNow(captions_, moment, GetTickCount())) return;
  window_->SetTitle(caption_);
}

HWND SdlWindowSystem::WindowHandle() { return window_->Handle(); }

ClientSize SdlWindowSystem::InnerSize() { return window_->InnerSize(); }

std::int32_t SdlWindowSystem::ScaleToDisplay(std::int32_t pixelsAt96Dpi) {
  return Pixels96ToPixels(pixelsAt96Dpi, window_->Dpi());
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
  // The resolution as it is when the font's handle is read: a font remade after a change of
  // resolution has the new pixel height.
  SystemWindow* window = window_.get();
  font = std::make_shared<FontconfigSystemFont>([window] { return window->Dpi(); }, fonts_);
  return Ok();
}

}  // namespace hillmesh

// The desktop window system of the programs that link this backend.
Result OpenDesktopWindowSystem(std::unique_ptr<DesktopWindowSystem>& out) {
  std::unique_ptr<hillmesh::SdlWindowSystem> system;
  if (Result opened = hillmesh::CreateSdlWindowSystem(system); opened.Failed()) return opened;
  out = std::move(system);
  return Ok();
}

std::string DesktopProgramFolder() { return hillmesh::SdlProgramFolder(); }
