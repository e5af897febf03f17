// The GL context of one device, shared by the device and every object it made, so that a
// buffer, texture or font released last still finds its context; and the GL error check.
// It records no device state (gl_device.h does).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <string>

#include "backends/gl/gl_direct3d.h"
#include "backends/gl/gl_test_hooks.h"
#include "platform/result_codes.h"

// Frame-loop calls are checked only in debug builds; creation calls are always checked.
#ifdef NDEBUG
inline constexpr bool GlCheckFrameCalls = false;
#else
inline constexpr bool GlCheckFrameCalls = true;
#endif

struct GlContext {
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;
  bool HasClipControl = false;    // depth range [0, 1] without remapping the projection
  std::int32_t MaxTextureSize = 0;  // texels
  std::string Renderer;             // GL_RENDERER
  PFNGLCLIPCONTROLPROC ClipControl = nullptr;
  GlLiveObjects Live;

  GlContext() = default;
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();

  // Makes this context current on its window when another one is.
  void MakeCurrent();
};

// Creates a GL 2.1 compatibility context on `window` and reads its limits.
Result CreateGlContext(SDL_Window* window, GlContext& out);

// Drops error flags left by unchecked calls, so that the next check names its own call.
void ClearGlErrors();

// The name of a GL error code ("GL_OUT_OF_MEMORY").
const char* GlErrorName(GLenum error);

// Reads and clears the GL error flags; a failure names `call` and the first error.
// GL_OUT_OF_MEMORY gives D3DERR_OUTOFVIDEOMEMORY, anything else D3DERR_DRIVERINTERNALERROR.
Result CheckGl(const char* call);

// True for GL_RENDERER strings of Mesa's software rasterisers.
bool IsSoftwareRenderer(const std::string& renderer);
