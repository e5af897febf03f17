// Where the OpenGL device and its font ask whether a test or benchmark chose the other of two
// ways of drawing, to compare them: triangle lists drawn without the edge index or without the
// shared-vertex index, every surface pass drawn instead of shown from the kept picture, the
// overlay glyphs rendered on demand instead of ahead, its lines drawn glyph by glyph instead
// of from pictures of them; and where a test may look at each frame
// just before it is presented. The programs
// link no definition: the weak references stay empty and the device and font always draw the
// default way. The test hooks (gl_test_switches.cpp, hillmesh_gl_test_hooks) define them.
// Nothing here includes SDL or GL.
#pragma once

namespace hillmesh {

class GlDevice;
struct GlContext;

// How the device draws a triangle list (gl_device.cpp says why each default is the faster).
struct GlTriangleListWays {
  bool EdgesOnce = true;       // wireframe: each distinct edge once, as lines
  bool SharedVertices = true;  // solid: from an index over the distinct vertices
};

GlTriangleListWays GlChosenTriangleListWays(const GlDevice& device) __attribute__((weak));
void GlDeviceGone(const GlDevice& device) __attribute__((weak));
bool GlChosenToDrawEveryScene(const GlDevice& device) __attribute__((weak));
void GlPresenting(const GlDevice& device) __attribute__((weak));
bool GlFontChosenOnDemand(const GlContext& context) __attribute__((weak));
bool GlFontChosenGlyphByGlyph(const GlContext& context) __attribute__((weak));

inline GlTriangleListWays TriangleListWaysOf(const GlDevice& device) {
  return GlChosenTriangleListWays != nullptr ? GlChosenTriangleListWays(device)
                                             : GlTriangleListWays{};
}
inline void NoteGlDeviceGone(const GlDevice& device) {
  if (GlDeviceGone != nullptr) GlDeviceGone(device);
}
// Whether the device shows a still scene's surface pass from its kept picture.
inline bool KeepsScenesOf(const GlDevice& device) {
  return GlChosenToDrawEveryScene == nullptr || !GlChosenToDrawEveryScene(device);
}
// The device is about to present the frame it has drawn.
inline void NoteGlPresenting(const GlDevice& device) {
  if (GlPresenting != nullptr) GlPresenting(device);
}
// Whether a new font on `context` renders the printable ASCII glyphs ahead (when it is small
// enough to).
inline bool FontRendersAhead(const GlContext& context) {
  return GlFontChosenOnDemand == nullptr || !GlFontChosenOnDemand(context);
}
// Whether a new font on `context` keeps the lines it draws as pictures, or draws every line
// glyph by glyph.
inline bool FontMakesLinePictures(const GlContext& context) {
  return GlFontChosenGlyphByGlyph == nullptr || !GlFontChosenGlyphByGlyph(context);
}

}  // namespace hillmesh
