// The switches of the test library: the definitions that the device's and the font's weak
// references (gl_test_switches.h) bind to, and the hooks that set them (gl_test_hooks.h). They
// share this file so that a test that sets a switch links the definitions as well; the programs
// link neither.
#include "backends/gl/gl_test_switches.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backends/gl/gl_device.h"
#include "backends/gl/gl_font.h"
#include "backends/gl/gl_test_hooks.h"

namespace hillmesh {

namespace {
// Per device, until it is gone; per context, for the one font being made.
std::map<const GlDevice*, GlTriangleListWays>& Chosen() {
  static std::map<const GlDevice*, GlTriangleListWays> chosen;
  return chosen;
}
std::set<const GlContext*>& OnDemand() {
  static std::set<const GlContext*> onDemand;
  return onDemand;
}
std::set<const GlContext*>& GlyphByGlyph() {
  static std::set<const GlContext*> glyphByGlyph;
  return glyphByGlyph;
}
std::set<const GlDevice*>& DrawingEveryScene() {
  static std::set<const GlDevice*> drawing;
  return drawing;
}
// The last frame each recording device presented, RGBA rows top-down.
std::map<const GlDevice*, std::vector<std::uint8_t>>& Presented() {
  static std::map<const GlDevice*, std::vector<std::uint8_t>> presented;
  return presented;
}
}  // namespace

GlTriangleListWays GlChosenTriangleListWays(const GlDevice& device) {
  const auto found = Chosen().find(&device);
  return found != Chosen().end() ? found->second : GlTriangleListWays{};
}

void GlDeviceGone(const GlDevice& device) {
  Chosen().erase(&device);
  DrawingEveryScene().erase(&device);
  Presented().erase(&device);
}

bool GlChosenToDrawEveryScene(const GlDevice& device) {
  return DrawingEveryScene().count(&device) > 0;
}

// The pixels as they are about to be presented, as ReadBackBuffer reads them but without
// finishing anything the device has held back: what a present would show.
void GlPresenting(const GlDevice& device) {
  const auto found = Presented().find(&device);
  if (found == Presented().end()) return;
  const auto width = static_cast<GLsizei>(device.BackBufferWidth());
  const auto height = static_cast<GLsizei>(device.BackBufferHeight());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
  ClearGlErrors();
  glReadBuffer(device.BackBufferReadSource());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, device.ViewportY(), width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t>& out = found->second;
  out.clear();
  if (glGetError() != GL_NO_ERROR) return;
  for (GLsizei y = height; y-- > 0;) {
    out.insert(out.end(), bottomUp.begin() + static_cast<std::ptrdiff_t>(y * row),
               bottomUp.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
  }
}

bool GlFontChosenOnDemand(const GlContext& context) { return OnDemand().count(&context) > 0; }

bool GlFontChosenGlyphByGlyph(const GlContext& context) {
  return GlyphByGlyph().count(&context) > 0;
}

void SetGlEdgesOnce(IDirect3DDevice8& device, bool on) {
  if (auto* gl = dynamic_cast<GlDevice*>(&device)) Chosen()[gl].EdgesOnce = on;
}

void SetGlSharedVertices(IDirect3DDevice8& device, bool on) {
  if (auto* gl = dynamic_cast<GlDevice*>(&device)) Chosen()[gl].SharedVertices = on;
}

void SetGlKeepsScenes(IDirect3DDevice8& device, bool on) {
  auto* gl = dynamic_cast<GlDevice*>(&device);
  if (gl == nullptr) return;
  if (on) {
    DrawingEveryScene().erase(gl);
  } else {
    DrawingEveryScene().insert(gl);
  }
}

void RecordFramesAtPresent(IDirect3DDevice8& device) {
  if (auto* gl = dynamic_cast<GlDevice*>(&device)) Presented()[gl].clear();
}

std::vector<std::uint8_t> LastFrameAtPresent(IDirect3DDevice8& device) {
  auto* gl = dynamic_cast<GlDevice*>(&device);
  const auto found = Presented().find(gl);
  return found != Presented().end() ? found->second : std::vector<std::uint8_t>{};
}

namespace {
// A font made while `context` is in `chosen`, so that the font's weak reference finds it
// there; `call` names the hook in an error.
Result CreateChosenFont(std::set<const GlContext*>& chosen, const char* call,
                        IDirect3DDevice8& device, const FontHandle& handle,
                        std::shared_ptr<ID3DXFont>& out) {
  auto* gl = dynamic_cast<GlDevice*>(&device);
  if (gl == nullptr) return Invalid(std::string(call) + ": not an OpenGL device");
  if (handle.PixelHeight <= 0 || handle.PixelHeight > FontMaxPixelHeight) {
    return Invalid(std::string(call) + ": a glyph height outside 1 to 512 pixels");
  }
  const GlContext* context = gl->Context().get();
  chosen.insert(context);
  Result made = CreateGlFont(*gl, handle, out);
  chosen.erase(context);
  return made;
}
}  // namespace

Result CreateFontRenderingOnDemand(IDirect3DDevice8& device, const FontHandle& handle,
                                   std::shared_ptr<ID3DXFont>& out) {
  return CreateChosenFont(OnDemand(), "CreateFontRenderingOnDemand", device, handle, out);
}

Result CreateFontDrawingGlyphByGlyph(IDirect3DDevice8& device, const FontHandle& handle,
                                     std::shared_ptr<ID3DXFont>& out) {
  return CreateChosenFont(GlyphByGlyph(), "CreateFontDrawingGlyphByGlyph", device, handle, out);
}

}  // namespace hillmesh
