// The window-system services over SDL2 that the programs use: the main window (hidden until
// shown, centred, fixed size, black, a utility window without a taskbar entry), its events,
// message boxes, ticks, the program folder and fontconfig fonts. One instance per process.
// Its one helper thread reads the font configuration while the window is shown and the device
// made (font_resolution.h).
// It draws nothing; the OpenGL backend creates its context on WindowHandle().
#pragma once

#include <memory>
#include <string>

#include "model/uniform_random.h"
#include "platform/window_system.h"

struct SDL_Window;
class FontConfigurationLoad;

inline constexpr const char* MainWindowCaption = "Cubic Patches For Terrain Rendering";
inline constexpr int MainWindowInnerWidthTwips = 6000;
inline constexpr int MainWindowInnerHeightTwips = 4500;

class SdlWindowSystem : public WindowSystem {
 public:
  ~SdlWindowSystem() override;
  SdlWindowSystem(const SdlWindowSystem&) = delete;
  SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

  std::int32_t GetTickCount() override;
  std::int32_t GetInputState() override;
  void DoEvents() override;
  Result MsgBox(std::string_view text, std::int32_t style, std::string_view title) override;
  void SetHandlers(WindowHandlers handlers) override;
  Result ShowWindow() override;
  Result SetCaption(std::string_view caption) override;
  bool IsWindowOpen() override { return open_; }
  HWND WindowHandle() override;
  ClientSize InnerSize() override;
  std::string ProgramFolder() override;
  float Rnd() override;
  Result CreateSystemFont(std::shared_ptr<SystemFont>& font) override;

 private:
  friend Result CreateSdlWindowSystem(std::unique_ptr<SdlWindowSystem>& out);
  SdlWindowSystem() = default;
  void Dispatch(const union SDL_Event& event);
  void Close();

  SDL_Window* window_ = nullptr;
  bool videoStarted_ = false;
  bool open_ = true;
  float dpi_ = 96.0f;
  WindowHandlers handlers_;
  UniformRandom random_;
  // The font configuration, read ahead once the window is made; the first font takes it.
  std::shared_ptr<FontConfigurationLoad> fonts_;
};

// Starts SDL video and creates the hidden main window. When no window can be had (no display,
// SDL video cannot start) it fails, and the description says why.
Result CreateSdlWindowSystem(std::unique_ptr<SdlWindowSystem>& out);
