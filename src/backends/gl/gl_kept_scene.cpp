// The comparison of two surface passes and the kept picture's copies. Whether a pass is kept
// or shown is the device's choice (gl_device.cpp).
#include "backends/gl/gl_kept_scene.h"

#include <cstdint>

namespace hillmesh {

namespace {

// The same object, alive in both: a weak reference that is held keeps its object's identity,
// so a new object at a freed one's address never passes for it.
template <class T>
bool SameObject(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b) {
  // Neither reference ordering before the other means both share one control block, whatever
  // address they hold. Two empty references also pass, so an unset texture matches an unset
  // texture.
  return !a.owner_before(b) && !b.owner_before(a) && a.expired() == b.expired();
}

bool SameRecord(const DeviceRecord& a, const DeviceRecord& b) {
  return a.VertexFormat == b.VertexFormat && a.Lighting == b.Lighting && a.Ambient == b.Ambient &&
         a.ZEnable == b.ZEnable && a.FillMode == b.FillMode && a.CullMode == b.CullMode &&
         a.MagFilter == b.MagFilter && a.MinFilter == b.MinFilter && SameBytes(a.World, b.World) &&
         SameBytes(a.View, b.View) && SameBytes(a.Projection, b.Projection) &&
         SameBytes(a.Lights, b.Lights) && a.LightEnabled == b.LightEnabled &&
         SameBytes(a.Material, b.Material) && a.HasTexture == b.HasTexture &&
         SameObject(a.Texture, b.Texture) && SameObject(a.Stream, b.Stream) && a.Stride == b.Stride;
}
// A value added to the record must be compared above.
static_assert(sizeof(DeviceRecord) == 1184, "compare every recorded value in SameRecord");

}  // namespace

bool SameSurfacePass(const SurfacePassInputs& a, const SurfacePassInputs& b) {
  // SameObject also accepts two empty references, or two to the same freed buffer, so the buffer
  // must still be alive as well. Testing `a` is enough, since by then both have the same owner.
  return a.ClearColour == b.ClearColour && SameBytes(a.ClearZ, b.ClearZ) &&
         a.ClearFlags == b.ClearFlags && SameObject(a.Buffer, b.Buffer) && !a.Buffer.expired() &&
         a.BufferFills == b.BufferFills && a.PrimitiveType == b.PrimitiveType &&
         a.StartVertex == b.StartVertex && a.PrimitiveCount == b.PrimitiveCount &&
         a.Width == b.Width && a.Height == b.Height && a.TargetFramebuffer == b.TargetFramebuffer &&
         a.TargetY == b.TargetY && a.Ways.EdgesOnce == b.Ways.EdgesOnce &&
         a.Ways.SharedVertices == b.Ways.SharedVertices && SameRecord(a.State, b.State);
}

// Gives the sized format matching the depth and stencil bits of the draw framebuffer bound at the
// call, because a depth blit needs the same format on both sides. 0 stands for no depth or no
// match here: 24 and 8 bits give GL_DEPTH24_STENCIL8, 16 and 8 give 0.
GLenum WindowDepthFormat() {
  GLint depth = 0;
  GLint stencil = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  if (depth == 24 && stencil == 8) return GL_DEPTH24_STENCIL8;
  if (stencil != 0) return 0;
  switch (depth) {
    case 0: return 0;
    case 16: return GL_DEPTH_COMPONENT16;
    case 24: return GL_DEPTH_COMPONENT24;
    case 32: return GL_DEPTH_COMPONENT32;
    default: return 0;
  }
}

void GlKeptPicture::Release() {
  ReleaseOffscreenPicture(picture_);
  width_ = height_ = 0;
  depthFormat_ = 0;
}

// The old picture goes first, and size and format are recorded only on success, so after a failure
// they stay 0.
bool GlKeptPicture::Make(GLsizei width, GLsizei height, GLenum depthFormat) {
  Release();
  if (!MakeOffscreenPicture(picture_, width, height, depthFormat)) return false;
  width_ = width;
  height_ = height;
  depthFormat_ = depthFormat;
  return true;
}

// Copies the whole picture unscaled between rows starting at `fromY` and `toY`: with a height of
// 600 and `fromY` 120, rows 120 to 719 are read. Both framebuffer bindings stay changed for the
// caller.
bool GlKeptPicture::Copy(GLuint from, GLint fromY, GLuint to, GLint toY, GLbitfield what) const {
  // Drops earlier errors, so that the check at the end reports this copy's alone.
  ClearGlErrors();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  if (from == 0) glReadBuffer(GL_BACK);  // the frame being drawn, not the one on screen
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  // GL accepts only GL_NEAREST when depth is among the copied buffers.
  glBlitFramebuffer(0, fromY, width_, fromY + height_, 0, toY, width_, toY + height_, what,
                    GL_NEAREST);
  return glGetError() == GL_NO_ERROR;
}

bool GlKeptPicture::Keep(GLuint target, GLint targetY, GLsizei width, GLsizei height,
                         GLenum depthFormat) {
  // A picture of the same size and format is reused, sparing a new allocation on each call.
  if ((picture_.Framebuffer == 0 || width != width_ || height != height_ ||
       depthFormat != depthFormat_) &&
      !Make(width, height, depthFormat)) {
    return false;
  }
  const GLbitfield what = GL_COLOR_BUFFER_BIT | (depthFormat != 0 ? GL_DEPTH_BUFFER_BIT : 0);
  if (Copy(target, targetY, picture_.Framebuffer, 0, what)) return true;
  // With the size back at 0, the next Keep makes a new picture instead of reusing this one.
  Release();
  return false;
}

bool GlKeptPicture::ShowColour(GLuint target, GLint targetY) const {
  return Copy(picture_.Framebuffer, 0, target, targetY, GL_COLOR_BUFFER_BIT);
}

// A picture without depth has nothing to copy, which counts as success.
bool GlKeptPicture::ShowDepth(GLuint target, GLint targetY) const {
  return picture_.Depth == 0 || Copy(picture_.Framebuffer, 0, target, targetY, GL_DEPTH_BUFFER_BIT);
}

}  // namespace hillmesh
