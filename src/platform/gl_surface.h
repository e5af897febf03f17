// The surface a window system hands an OpenGL device: one window with at most one GL context,
// and the few calls that need the window system (GLX on X11, EGL on Wayland). The device knows
// nothing else of the window; the window system draws nothing itself.
// Read top to bottom. main hands a window system's surface to the OpenGL backend as a
// reference, beside the window's HWND, which is only ever compared.
#pragma once

#include <cstdint>

#include "platform/result_codes.h"
#include "platform/window_system.h"

struct SurfaceDisplayMode {
  std::int32_t Width = 0;         // pixels
  std::int32_t Height = 0;        // pixels
  std::int32_t RefreshRate = 0;   // hertz, 0 when unknown
  std::int32_t BitsPerPixel = 0;  // 16, 24 or 32; 0 when unknown
};

class GlSurface {
 public:
  virtual ~GlSurface() = default;

  // Whether this window can have OpenGL. A failure says why, in words that follow "no OpenGL
  // on this display" (the X server has no GLX extension, the Wayland display offers no EGL) or
  // that the window was made without it.
  virtual Result OpenGlAvailable() = 0;
  // Makes the surface's context current on this thread, creating it on the first call: OpenGL
  // 2.1 compatibility profile, double-buffered, a 16-bit depth buffer.
  virtual Result MakeCurrent() = 0;
  // Whether the context exists and is current on this thread.
  virtual bool IsCurrent() = 0;
  // Destroys the context; the next MakeCurrent creates a new one.
  virtual void ReleaseContext() = 0;
  // Shows the back buffer of the current context.
  virtual Result SwapBuffers() = 0;
  // The window's inner area in GL pixels (what the default framebuffer has).
  virtual ClientSize DrawableSize() = 0;
  // Bits of depth the context's framebuffer has; 0 before the context exists.
  virtual std::int32_t DepthBits() = 0;
  // The address of a GL function of the current context, or null.
  virtual void* ProcedureAddress(const char* name) = 0;
  // 1 waits for the display's vertical blank at each swap, 0 swaps at once. Fails when the
  // display cannot do as asked; a display that cannot wait swaps at once.
  virtual Result SetSwapInterval(std::int32_t interval) = 0;
  // The desktop's mode on the display that holds the window.
  virtual Result DesktopDisplayMode(SurfaceDisplayMode& mode) = 0;
};
