// The off-screen picture of gl_offscreen_picture.h.
#include "backends/gl/gl_offscreen_picture.h"

namespace hillmesh {

// Each new GL name goes straight into the caller's struct, so a refusal at any step is undone by
// the same release that callers use later. No step is checked on its own: one completeness check
// and one error query at the end judge them all.
bool MakeOffscreenPicture(GlOffscreenPicture& picture, GLsizei width, GLsizei height,
                          GLenum depthFormat) {
  glGenFramebuffers(1, &picture.Framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, picture.Framebuffer);
  glGenRenderbuffers(1, &picture.Colour);
  glBindRenderbuffer(GL_RENDERBUFFER, picture.Colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture.Colour);
  if (depthFormat != 0) {
    glGenRenderbuffers(1, &picture.Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, picture.Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, picture.Depth);
    // A packed format keeps stencil bits in the same storage, so one renderbuffer serves both
    // attachment points.
    if (depthFormat == GL_DEPTH24_STENCIL8) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                picture.Depth);
    }
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The completeness check has already run, so an error it raised counts too.
  if (glGetError() == GL_NO_ERROR && complete) return true;
  ClearGlErrors();
  ReleaseOffscreenPicture(picture);
  return false;
}

// Deleting a bound framebuffer returns the binding to 0.
void ReleaseOffscreenPicture(GlOffscreenPicture& picture) {
  if (picture.Framebuffer != 0) glDeleteFramebuffers(1, &picture.Framebuffer);
  if (picture.Colour != 0) glDeleteRenderbuffers(1, &picture.Colour);
  if (picture.Depth != 0) glDeleteRenderbuffers(1, &picture.Depth);
  // Zeroed names make a second release do nothing.
  picture = GlOffscreenPicture{};
}

}  // namespace hillmesh
