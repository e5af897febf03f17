// The window-system services over SDL2 that the programs use: the main window's events,
// message boxes, ticks, the program folder and fontconfig fonts, and the close signals
// (close_signals.h), also while a message box is up (message_box_wait.h). The main window
// itself (hidden until shown, centred, fixed size, black, a normal window with a close button
// only and no taskbar entry, with the desktop entry's class and the project's icon:
// window_identity.h) is the display system's (system_window.h), chosen once as
// display_choice.h picks the system; on X11 its loss to another client ends the program as
// a close does (x11_window_loss.h). One instance per process.
// Its helper threads: one reads the font configuration while the window is shown and the
// device made (font_resolution.h), one waits for each message box while it is up.
// It draws nothing; Surface() is the window's GL surface (sdl_gl_surface.h), which main hands
// the OpenGL backend to make its context on, beside WindowHandle(), which only identifies it.
#pragma once

#include <memory>
#include <string>

#include "backends/desktop/caption_pacing.h"
#include "backends/sdl/system_window.h"
#include "model/uniform_random.h"
#include "platform/desktop_window_system.h"

struct SDL_Window;
union SDL_Event;

namespace hillmesh {

class FontConfigurationLoad;

class SdlWindowSystem : public DesktopWindowSystem {
 public:
  ~SdlWindowSystem() override;
  SdlWindowSystem(const SdlWindowSystem&) = delete;
  SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

  std::int32_t GetTickCount() override;
  std::int32_t GetInputState() override;
  void ProcessPendingEvents() override;
  Result ShowMessageBox(std::string_view text, std::int32_t style, std::string_view title) override;
  void ReportOnStandardError(std::string_view text) override;
  void SetHandlers(WindowHandlers handlers) override;
  Result ShowWindow() override;
  Result SetCaption(std::string_view caption) override;
  bool IsWindowOpen() override { return open_; }
  HWND WindowHandle() override;
  ClientSize InnerSize() override;
  std::int32_t ScaleToDisplay(std::int32_t pixelsAt96Dpi) override;
  std::string ProgramFolder() override;
  float NextRandom() override;
  Result CreateSystemFont(std::shared_ptr<SystemFont>& font) override;

  // The window's GL surface, for the OpenGL device; lives as long as the window system.
  GlSurface& Surface() override { return window_->Surface(); }
  // The SDL window itself, for tests and benchmarks that look behind the services.
  SDL_Window* SdlWindow() const { return window_->Sdl(); }

 private:
  friend Result CreateSdlWindowSystem(std::unique_ptr<SdlWindowSystem>& out);
  SdlWindowSystem() = default;
  void Dispatch(const SDL_Event& event);
  void Close();
  // Hands the latest caption to SDL's own title (which also writes the legacy WM_NAME) when
  // the caption pacing says so at `moment`.
  void PassCaptionMoment(CaptionMoment moment);

  std::unique_ptr<SystemWindow> window_;  // the display system's, chosen once
  // When the window's title follows a new caption is the caption pacing's (caption_pacing.h).
  std::string caption_ = MainWindowCaption;
  CaptionPacing captions_;
  bool videoStarted_ = false;
  bool open_ = true;
  bool closeSignalled_ = false;     // a close signal was taken and awaits its event pass
  bool resolutionChanged_ = false;  // a change of resolution was seen and awaits its event pass
  WindowHandlers handlers_;
  UniformRandom random_;
  // The font configuration, read ahead once the window is made; the first font takes it.
  std::shared_ptr<FontConfigurationLoad> fonts_;
};

// Starts SDL video and creates the hidden main window. When no window can be had (no display,
// SDL video cannot start) it fails, and the description says why.
Result CreateSdlWindowSystem(std::unique_ptr<SdlWindowSystem>& out);

// The folder that holds the running program, without a trailing separator; "." when it cannot
// be told. Needs neither a window nor a display.
std::string SdlProgramFolder();

}  // namespace hillmesh
