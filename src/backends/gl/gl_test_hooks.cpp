// The test hooks of gl_test_hooks.h: each looks through the interface at the OpenGL device
// behind it and fails, or answers empty, for any other device. The live-object count is in
// gl_live_objects.cpp, the switches of the ways of drawing in gl_test_switches.cpp.
#include "backends/gl/gl_test_hooks.h"

#include <algorithm>
#include <cstddef>

#include "backends/gl/gl_context.h"
#include "backends/gl/gl_device.h"
#include "backends/gl/gl_font.h"
#include "backends/gl/gl_resources.h"

namespace hillmesh {

namespace {
// Reaches the OpenGL side from a caller that holds only the device interface: the cast gives null
// for another kind of device, and each hook turns that into an empty answer or an error. The
// simple queries return what the device or its context already holds. The two readbacks make the
// context current and clear old GL errors first, so that the check after the read reports only
// their own.
GlDevice* AsGlDevice(IDirect3DDevice8& device) { return dynamic_cast<GlDevice*>(&device); }
}  // namespace

std::string GetGlRenderer(IDirect3DDevice8& device) {
  GlDevice* gl = AsGlDevice(device);
  return gl != nullptr ? gl->Context()->Renderer : std::string();
}

std::uint64_t GetGlKeptScenesShown(IDirect3DDevice8& device) {
  GlDevice* gl = AsGlDevice(device);
  return gl != nullptr ? gl->KeptScenesShown() : 0;
}

PresentPacing GetPresentPacing(IDirect3DDevice8& device) {
  GlDevice* gl = AsGlDevice(device);
  return gl != nullptr ? gl->Pacing() : PresentPacing{};
}

Result ReadBackBuffer(IDirect3DDevice8& device, std::int32_t& width, std::int32_t& height,
                      std::vector<std::uint8_t>& rgba) {
  GlDevice* gl = AsGlDevice(device);
  if (gl == nullptr) return Invalid("ReadBackBuffer: not an OpenGL device");
  // Work the device has held back must reach the framebuffer before it is read. The clear goes
  // first, since after the text it would wipe it.
  if (Result r = gl->FinishPendingClear(); r.Failed()) return r;
  if (Result r = gl->DrawPendingText(); r.Failed()) return r;
  gl->Context()->MakeCurrent();
  width = static_cast<std::int32_t>(gl->BackBufferWidth());
  height = static_cast<std::int32_t>(gl->BackBufferHeight());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
  ClearGlErrors();
  glReadBuffer(gl->BackBufferReadSource());
  // Rows must be packed tightly to match `row`: 3 pixels take 12 bytes, which an alignment of 8
  // would pad to 16, past the vector's end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, gl->ViewportY(), width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  Result checked = CheckGl("glReadPixels");
  if (checked.Failed()) return checked;
  rgba.resize(bottomUp.size());
  // GL returns the bottom row first: with height 3, y = 0 takes row 2 and y = 2 takes row 0.
  for (std::int32_t y = 0; y < height; ++y) {
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row), row,
                rgba.begin() + static_cast<std::ptrdiff_t>(y * row));
  }
  return Ok();
}

Result ReadVertexBufferStore(IDirect3DVertexBuffer8& buffer, std::vector<std::uint8_t>& bytes) {
  auto* gl = dynamic_cast<GlVertexBuffer*>(&buffer);
  if (gl == nullptr) return Invalid("ReadVertexBufferStore: not an OpenGL vertex buffer");
  gl->Context()->MakeCurrent();
  // Sized by the buffer's length, as a reused store may be larger.
  bytes.assign(gl->Length(), 0);
  ClearGlErrors();
  glBindBuffer(GL_ARRAY_BUFFER, gl->Name());
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
  return CheckGl("glGetBufferSubData");
}

Result CreateTextureFromImage(IDirect3DDevice8& device, const TextureImage& image,
                              std::shared_ptr<IDirect3DTexture8>& out) {
  GlDevice* gl = AsGlDevice(device);
  if (gl == nullptr) return Invalid("CreateTextureFromImage: not an OpenGL device");
  // The size and pixel count are checked there, before any GL call.
  return CreateGlTexture(gl->Context(), image, out);
}

}  // namespace hillmesh
