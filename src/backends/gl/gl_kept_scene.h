// The picture of a frame's surface pass, kept while what goes into it stays the same: what went
// into a pass (the clear before it, every recorded state, the buffer and how often it was
// filled, the draw, the target), the test that two passes are the same, and the off-screen
// colour and depth copy that stands in for the next same pass. It decides nothing about when
// to keep or show; the device does (gl_device.cpp).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "backends/gl/gl_context.h"
#include "backends/gl/gl_offscreen_picture.h"
#include "backends/gl/gl_test_switches.h"
#include "platform/device_rules.h"

namespace hillmesh {

// Bit for bit, as 32-bit words (every record compared is made of 32-bit fields): equal bits
// give the same pixels; a 0.0 against a -0.0 only costs a redraw, and a NaN equals itself.
template <class T>
bool SameBytes(const T& a, const T& b) {
  static_assert(sizeof(T) % sizeof(std::uint32_t) == 0, "a record of 32-bit fields");
  using Words = std::array<std::uint32_t, sizeof(T) / sizeof(std::uint32_t)>;
  return std::bit_cast<Words>(a) == std::bit_cast<Words>(b);
}

struct SurfacePassInputs {
  D3DCOLOR ClearColour = 0;  // the whole-target clear just before the pass
  float ClearZ = 1.0f;
  DWORD ClearFlags = 0;
  DeviceRecord State;
  std::weak_ptr<DeviceVertexBuffer> Buffer;  // the drawn buffer; held, so never another's
  std::uint64_t BufferFills = 0;             // its fills so far
  std::int32_t PrimitiveType = 0;
  UINT StartVertex = 0;
  UINT PrimitiveCount = 0;
  UINT Width = 0;  // back buffer, pixels
  UINT Height = 0;
  GLuint TargetFramebuffer = 0;  // 0: the window's own
  GLint TargetY = 0;             // GL row of the back buffer's bottom edge in the target
  GlTriangleListWays Ways;
};

// Whether a pass with inputs `a` draws exactly what one with `b` drew: every value equal to the
// bit, the same live buffer filled as often, the same texture object.
bool SameSurfacePass(const SurfacePassInputs& a, const SurfacePassInputs& b);

// A framebuffer of its own with a colour and a depth renderbuffer, the size of the back buffer,
// the depth in the target's own format so that it copies back bit for bit.
class GlKeptPicture {
 public:
  GlKeptPicture() = default;
  ~GlKeptPicture() { Release(); }
  GlKeptPicture(const GlKeptPicture&) = delete;
  GlKeptPicture& operator=(const GlKeptPicture&) = delete;

  // Copies the back buffer's rectangle of `target` (rows from `targetY`) into the picture, made
  // or remade to fit; false when the driver cannot make it or copy into it (nothing is kept).
  // `depthFormat` is the target's depth renderbuffer format, 0 for a target without depth.
  bool Keep(GLuint target, GLint targetY, GLsizei width, GLsizei height, GLenum depthFormat);
  // Copies the kept colour, or the kept depth, back into the same rectangle of `target`;
  // false on a GL error. The caller binds its framebuffer again afterwards.
  bool ShowColour(GLuint target, GLint targetY) const;
  bool ShowDepth(GLuint target, GLint targetY) const;
  void Release();

 private:
  bool Make(GLsizei width, GLsizei height, GLenum depthFormat);
  bool Copy(GLuint from, GLint fromY, GLuint to, GLint toY, GLbitfield what) const;

  GlOffscreenPicture picture_;
  GLsizei width_ = 0;
  GLsizei height_ = 0;
  GLenum depthFormat_ = 0;
};

// The depth renderbuffer format of the window's own framebuffer, read while it is bound: the
// one its depth copies to and from a renderbuffer need; 0 when it has none we can name.
GLenum WindowDepthFormat();

}  // namespace hillmesh
