// The overlay's glyph quads drawn since the device took up the text state, kept until it
// leaves it and then drawn in one call, each line's colour with its vertices: one draw a
// frame costs the rasteriser's setup once instead of once a line. It decides nothing about
// when it is drawn; the device does (gl_device.cpp), and the font fills it (gl_font.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "backends/gl/gl_context.h"

namespace hillmesh {

struct GlTextVertex {
  float U, V;                   // atlas
  float X, Y;                   // back-buffer pixels, y down
  std::uint8_t Colour[4] = {};  // red, green, blue, alpha
};

struct GlTextBatch {
  std::vector<GlTextVertex> Vertices;  // four corners a quad, in the order drawn
  GLuint Atlas = 0;                    // the texture every quad samples
};

// Draws the batch's quads with the text state set (SetupTextRenderState) and empties it; the
// caller checks GL's errors.
void DrawTextBatch(GlTextBatch& batch);

}  // namespace hillmesh
