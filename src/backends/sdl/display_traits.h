// What differs between the display systems the programs run on, one table (TraitsOfSystem)
// that the main window of each system (system_window.h) is made and run by: which system it
// is, how the window is sized and its size held, whether it asks for the keyboard, how captions
// reach the title bar, and whether OpenGL is there and why not. Key letters are read alike on
// every system (key_codes.h). Pure C++: it asks no server.
#pragma once

#include <string>
#include <string_view>

#include "backends/desktop/caption_pacing.h"

namespace hillmesh {

enum class DisplaySystem {
  X11,      // Xorg, XWayland, Xvfb: the window reached through SDL's X connection too
  Wayland,  // natively on the compositor
  Other,    // a driver the user named in SDL_VIDEODRIVER (offscreen, KMS)
};

// The system of SDL's current video driver (null when video has not started).
DisplaySystem DisplaySystemOfDriver(const char* sdlDriver);

struct OpenGlTraits {
  std::string Interface;  // "GLX" on X11, "EGL" on Wayland, empty where SDL alone knows
  // Why the window had to be made without OpenGL, in words that follow "no OpenGL on this
  // display"; empty when it has OpenGL.
  std::string WhyNot;
  // The X error the GL driver answered with while the window was made (x11_error_trap.h),
  // empty when there was none.
  std::string DriverError;
};

struct DisplayTraits {
  DisplaySystem System = DisplaySystem::Other;
  float Dpi = 96.0f;  // the desktop's resolution as the window is made, dots per inch
  // Wayland: SDL sizes a window in the output's logical units, and its buffer has the
  // output's pixels (high-DPI), which is the size asked in pixels; elsewhere in pixels.
  bool SizedInLogicalUnits = false;
  // Wayland: SDL leaves the window's fixed size to the program, which tells the compositor
  // the window's minimum and maximum size itself (wayland_window_size.h).
  bool HoldsItsSizeItself = false;
  // The window asks for the keyboard when it is shown, also under X window managers that
  // leave a new window unfocused. Not on Wayland: compositors focus a new window themselves,
  // and the activation request SDL makes there crashes sway 1.7 when the window closes soon
  // after.
  bool AsksForTheKeyboard = true;
  CaptionRoute Captions = CaptionRoute::SdlTitle;
  OpenGlTraits OpenGl;
};

// The traits that follow from the system alone; the resolution, the caption route of an X11
// window that SDL cannot hand over, and OpenGL are decided as the window is made.
DisplayTraits TraitsOfSystem(DisplaySystem system);

// Why the window has no OpenGL: the X server without GLX, where SDL reports only that it found
// no matching visual; else SDL's reason, through EGL on Wayland.
std::string WhyNoOpenGl(DisplaySystem system, bool serverHasGlx, std::string_view sdlReason);

}  // namespace hillmesh
