// The window system a program opens on the desktop it is started in, and the GL surface of its
// main window for the OpenGL device. Declared here so that main asks for one without naming
// the backend that provides it: the window-system backend a program links defines these.
#pragma once

#include <memory>
#include <string>

#include "platform/gl_surface.h"
#include "platform/result_codes.h"
#include "platform/window_system.h"

class DesktopWindowSystem : public WindowSystem {
 public:
  // The main window's GL surface; lives as long as the window system.
  virtual GlSurface& Surface() = 0;
};

// Opens the display and makes the hidden main window. When no window can be had (no display,
// the display system cannot start) it fails, and the description says why.
Result OpenDesktopWindowSystem(std::unique_ptr<DesktopWindowSystem>& out);

// The folder that holds the running program, without a trailing separator; "." when it cannot
// be told. Needs neither a window nor a display.
std::string DesktopProgramFolder();
