// The GL context of one device, shared by the device and every object it made, so that a
// buffer, texture or font released last still finds its context; and the GL error check.
// It records no device state (gl_device.h does).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/gl/gl_direct3d.h"
#include "platform/gl_surface.h"
#include "platform/result_codes.h"

namespace hillmesh {

// Every device operation reads the GL error flags once after its GL calls, in every build, and
// fails naming its last call; errors of earlier calls in the same operation (or left pending
// before it) are reported under that name. Debug builds also check the steps inside an
// operation, so that a failure there names the exact call.
#ifdef NDEBUG
inline constexpr bool GlCheckEachStep = false;
#else
inline constexpr bool GlCheckEachStep = true;
#endif

// What a vertex buffer that ended leaves for the next one: its CPU copy's storage and its GL
// buffer, whose store holds StoreBytes. A geometry update releases one buffer and makes the
// next at once; with these it maps and zeroes no fresh megabytes.
struct GlVertexStore {
  std::vector<BYTE> Bytes;
  GLuint Name = 0;  // 0: none
  UINT StoreBytes = 0;
};

// The context itself belongs to the surface; this record stands for it while the device or
// any of its objects lives, and releases it last.
struct GlContext {
  GlSurface* Surface = nullptr;     // the window system's; outlives every device made on it
  bool HasClipControl = false;      // depth range [0, 1] without remapping the projection
  std::int32_t MaxTextureSize = 0;  // texels
  std::string Renderer;             // GL_RENDERER
  PFNGLCLIPCONTROLPROC ClipControl = nullptr;
  GlVertexStore SpareVertexStore;

  GlContext() = default;
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();

  // Makes this context current on its window when it is not.
  void MakeCurrent();
};

// Creates the GL 2.1 compatibility context of `surface` and reads its limits.
Result CreateGlContext(GlSurface& surface, GlContext& out);

// Drops error flags left by unchecked calls, so that the next check names its own call.
void ClearGlErrors();

// The name of a GL error code ("GL_OUT_OF_MEMORY").
const char* GlErrorName(GLenum error);

// Reads and clears the GL error flags; a failure names `call` and the first error
// ("glDrawArrays failed: GL_OUT_OF_MEMORY"). GL_OUT_OF_MEMORY gives D3DERR_OUTOFVIDEOMEMORY,
// anything else D3DERR_DRIVERINTERNALERROR.
Result CheckGl(const char* call);

// CheckGl in debug builds, nothing in release builds: for the steps inside an operation.
inline Result CheckGlStep(const char* call) {
  if constexpr (GlCheckEachStep) return CheckGl(call);
  return Ok();
}

// True for GL_RENDERER strings of Mesa's software rasterisers.
bool IsSoftwareRenderer(const std::string& renderer);

}  // namespace hillmesh
