// A picture drawn off screen: a framebuffer with an RGBA8 colour renderbuffer and, when asked
// for, a depth one (also the stencil attachment for a packed depth-stencil format). Made and
// released on the current context; what is drawn into it, and when, is the caller's.
#pragma once

#include "backends/gl/gl_context.h"

namespace hillmesh {

struct GlOffscreenPicture {
  GLuint Framebuffer = 0;  // 0: none
  GLuint Colour = 0;
  GLuint Depth = 0;  // 0: no depth
};

// Makes `picture` (empty before) at `width` x `height`, with depth in `depthFormat` unless it
// is 0, and leaves its framebuffer bound. False, with nothing made and GL's errors cleared,
// when the driver refuses a part or the framebuffer is not complete; errors raised before the
// call count as a refusal, so the caller clears them first where they are not its own.
bool MakeOffscreenPicture(GlOffscreenPicture& picture, GLsizei width, GLsizei height,
                          GLenum depthFormat);
// Deletes what `picture` holds and empties it.
void ReleaseOffscreenPicture(GlOffscreenPicture& picture);

}  // namespace hillmesh
