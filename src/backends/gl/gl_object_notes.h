// Where a vertex buffer, texture or font of the OpenGL device says that it was made or is gone.
// The programs link no definition: the weak references stay empty and the notes cost a test of a
// null address. The live-object count that tests and benchmarks link (gl_live_objects.cpp)
// defines them. Nothing here includes SDL or GL.
#pragma once

namespace hillmesh {

struct GlContext;

enum class GlObjectKind { VertexBuffer, Texture, Font };

void GlObjectMade(const GlContext& context, GlObjectKind kind) __attribute__((weak));
void GlObjectGone(const GlContext& context, GlObjectKind kind) __attribute__((weak));

inline void NoteGlObjectMade(const GlContext& context, GlObjectKind kind) {
  if (GlObjectMade != nullptr) GlObjectMade(context, kind);
}
inline void NoteGlObjectGone(const GlContext& context, GlObjectKind kind) {
  if (GlObjectGone != nullptr) GlObjectGone(context, kind);
}

}  // namespace hillmesh
