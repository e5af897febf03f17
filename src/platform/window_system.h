// Every window-system service the program calls, behind one interface: the SDL2 backend
// (sdl/) that the programs use and the scripted double (scripted/) that tests use.
// Read top to bottom. Events reach the program only through the two handlers below, and only
// from inside ProcessPendingEvents, on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/d3d8.h"

// The handlers of the main window that events are dispatched to.
struct WindowHandlers {
  // A key was released: Windows virtual-key code (letters 65-90, digits 48-57, numpad plus 107,
  // numpad minus 109, main-keyboard plus 187 and minus 189) and the modifier state.
  std::function<void(std::int16_t keyCode, std::int16_t shift)> KeyUp;
  // The window is asked to close; it is hidden right after the handler returns.
  std::function<void()> QueryUnload;
  // The resolution of the window's output changed (another scale, another output, the desktop's
  // setting): the window keeps its size in twips, so InnerSize, ScaleToDisplay and a system
  // font's handle now give the new pixels.
  std::function<void()> ResolutionChanged;
};

// The keys the main window acts on, as the virtual-key codes that KeyUp receives.
inline constexpr std::int16_t KeyPause = 80;       // P
inline constexpr std::int16_t KeyTexture = 84;     // T
inline constexpr std::int16_t KeySolid = 83;       // S
inline constexpr std::int16_t KeyWireframe = 87;   // W
inline constexpr std::int16_t KeyLevelUp = 107;    // plus on the numeric keypad
inline constexpr std::int16_t KeyLevelDown = 109;  // minus on the numeric keypad

// The main window's caption while no rebuild shows its progress there.
inline constexpr const char* MainWindowCaption = "Cubic Patches For Terrain Rendering";

inline constexpr std::int32_t MB_ICONERROR = 16;
inline constexpr std::int32_t MB_ICONINFORMATION = 64;

// Face name and size in points; yields the handle the overlay font is created from.
class SystemFont {
 public:
  virtual ~SystemFont() = default;
  virtual Result SetName(std::string_view faceName) = 0;
  virtual Result SetSize(float points) = 0;
  // The file the face name resolves to (a metric substitute when it is not installed) and the
  // glyph height in pixels at the display's resolution.
  virtual Result GetHandle(FontHandle& handle) = 0;
};

struct ClientSize {
  std::int32_t Width = 0;   // pixels
  std::int32_t Height = 0;  // pixels
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Milliseconds, 32 bits, wrapping: only differences of two readings mean anything.
  virtual std::int32_t GetTickCount() = 0;
  // Non-zero when a key or mouse-button event, a close request or a change of resolution waits.
  virtual std::int32_t GetInputState() = 0;
  // Dispatches every waiting event to the handlers before it returns.
  virtual void ProcessPendingEvents() = 0;
  // Modal, with an OK button and the style's icon; a carriage return in `text` breaks the line.
  virtual Result ShowMessageBox(std::string_view text, std::int32_t style,
                                std::string_view title) = 0;
  // One line on standard error for whoever started the program, "hillmesh: " then `text`,
  // written at once so that it stays whole; no box appears.
  virtual void ReportOnStandardError(std::string_view text) = 0;

  // The main window.
  virtual void SetHandlers(WindowHandlers handlers) = 0;
  virtual Result ShowWindow() = 0;
  virtual Result SetCaption(std::string_view caption) = 0;  // UTF-8
  virtual bool IsWindowOpen() = 0;  // false once a close request has been handled
  // The handle of the window a graphics device presents into. It only names the window: it is
  // compared, never reached through (the OpenGL device gets the window's surface by reference).
  virtual HWND WindowHandle() = 0;
  virtual ClientSize InnerSize() = 0;
  // A length in pixels of a 96-dpi display as pixels of this one: the value x dpi / 96,
  // rounded, the factor that sizes the window from its twips and the font from its points.
  virtual std::int32_t ScaleToDisplay(std::int32_t pixelsAt96Dpi) = 0;

  // The folder that holds the running program, without a trailing separator.
  virtual std::string ProgramFolder() = 0;
  // Next value of the never-seeded uniform generator, 0 <= r < 1.
  virtual float NextRandom() = 0;
  // A new system font object.
  virtual Result CreateSystemFont(std::shared_ptr<SystemFont>& font) = 0;
};
