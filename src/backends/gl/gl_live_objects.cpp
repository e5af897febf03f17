// The live-object count of the test library: the definitions that the OpenGL objects' weak
// notes (gl_object_notes.h) bind to, and GetGlLiveObjects. They share this file so that a test
// that asks for the count links the notes as well; the programs link neither.
#include <map>

#include "backends/gl/gl_context.h"
#include "backends/gl/gl_device.h"
#include "backends/gl/gl_object_notes.h"
#include "backends/gl/gl_test_hooks.h"

namespace hillmesh {

namespace {
// Per context: every object holds its context, so a context's counts are back to zero before
// another one can take its address.
std::map<const GlContext*, GlLiveObjects>& Counts() {
  static std::map<const GlContext*, GlLiveObjects> counts;
  return counts;
}

std::int32_t& Tally(GlLiveObjects& live, GlObjectKind kind) {
  switch (kind) {
    case GlObjectKind::VertexBuffer: return live.VertexBuffers;
    case GlObjectKind::Texture: return live.Textures;
    case GlObjectKind::Font: break;
  }
  return live.Fonts;
}
}  // namespace

void GlObjectMade(const GlContext& context, GlObjectKind kind) {
  ++Tally(Counts()[&context], kind);
}

void GlObjectGone(const GlContext& context, GlObjectKind kind) {
  --Tally(Counts()[&context], kind);
}

GlLiveObjects GetGlLiveObjects(IDirect3DDevice8& device) {
  const auto* gl = dynamic_cast<const GlDevice*>(&device);
  if (gl == nullptr) return GlLiveObjects{};
  const auto found = Counts().find(gl->Context().get());
  return found != Counts().end() ? found->second : GlLiveObjects{};
}

}  // namespace hillmesh
