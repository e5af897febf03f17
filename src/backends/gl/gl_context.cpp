// Context creation and teardown for the OpenGL backend, and the GL error check.
// Device state lives in gl_device.cpp.
#include "backends/gl/gl_context.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace hillmesh {

// Binds a window surface's GL context to a shared record and tears it down with that record.
// CreateGlContext makes the context current before it reads limits, then clears stale error flags,
// because both the extension search and the closing CheckGl judge by those flags. On destruction
// the spare buffer goes while the context is current, and the surface releases the context last.
GlContext::~GlContext() {
  if (SpareVertexStore.Name != 0) {
    MakeCurrent();
    glDeleteBuffers(1, &SpareVertexStore.Name);
  }
  if (Surface != nullptr) Surface->ReleaseContext();
}

void GlContext::MakeCurrent() {
  if (Surface != nullptr && !Surface->IsCurrent()) (void)Surface->MakeCurrent();
}

namespace {
// GL_NUM_EXTENSIONS is an invalid enum before GL 3.0, so an error here selects the single-string
// search. An error already pending would do the same, so callers clear the flags first.
bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  if (glGetError() == GL_NO_ERROR && count > 0) {
    for (GLint i = 0; i < count; ++i) {
      const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
      if (ext != nullptr && std::strcmp(ext, name) == 0) return true;
    }
    return false;
  }
  // Contexts before 3.0 list their extensions in one string.
  const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (all == nullptr) return false;
  const std::size_t length = std::strlen(name);
  // Only whole names count: for the 19-character GL_ARB_clip_control, a hit followed by "_" at
  // p[19] is part of a longer name, and the search resumes one character on.
  for (const char* p = std::strstr(all, name); p != nullptr; p = std::strstr(p + 1, name)) {
    if ((p == all || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
  }
  return false;
}
}  // namespace

Result CreateGlContext(GlSurface& surface, GlContext& out) {
  if (Result made = surface.MakeCurrent(); made.Failed()) return made;
  // Set only once the context is current, so after a failure the destructor has no surface to
  // release.
  out.Surface = &surface;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  out.Renderer = renderer != nullptr ? renderer : "";
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &out.MaxTextureSize);
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  GLint minor = 0;
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  ClearGlErrors();
  // An address alone proves little, since GLX can return one for a function the context lacks.
  const bool offered =
      major > 4 || (major == 4 && minor >= 5) || HasExtension("GL_ARB_clip_control");
  if (offered) {
    out.ClipControl =
        reinterpret_cast<PFNGLCLIPCONTROLPROC>(surface.ProcedureAddress("glClipControl"));
  }
  out.HasClipControl = out.ClipControl != nullptr;
  // With depth in [0, 1], GlDevice::ApplyState loads projections unchanged instead of through
  // RemapDepthToGl.
  if (out.HasClipControl) out.ClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  return CheckGl("glClipControl");
}

void ClearGlErrors() {
  // Bounded: a lost context can report errors for ever.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

const char* GlErrorName(GLenum error) {
  switch (error) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default: return "unknown GL error";
  }
}

Result CheckGl(const char* call) {
  const GLenum first = glGetError();
  if (first == GL_NO_ERROR) return Ok();
  // Later flags belong to the same failure; clear them so the next check starts clean.
  for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
  }
  const HRESULT code =
      first == GL_OUT_OF_MEMORY ? D3DERR_OUTOFVIDEOMEMORY : D3DERR_DRIVERINTERNALERROR;
  return Fail(code, std::string(call) + " failed: " + GlErrorName(first));
}

bool IsSoftwareRenderer(const std::string& renderer) {
  std::string lower = renderer;
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

}  // namespace hillmesh
