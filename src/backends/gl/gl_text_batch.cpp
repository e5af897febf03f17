// Drawing the overlay's kept glyph quads in one call.
#include "backends/gl/gl_text_batch.h"

namespace hillmesh {

// Points three attribute arrays into one interleaved vertex vector, so a single draw call covers
// every kept quad.
void DrawTextBatch(GlTextBatch& batch) {
  if (batch.Vertices.empty()) return;
  const GlTextVertex* first = batch.Vertices.data();
  glBindTexture(GL_TEXTURE_2D, batch.Atlas);
  glTexCoordPointer(2, GL_FLOAT, sizeof(GlTextVertex), &first->U);
  glVertexPointer(2, GL_FLOAT, sizeof(GlTextVertex), &first->X);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlTextVertex), first->Colour);
  glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(batch.Vertices.size()));
  // The array pointers lead into this vector, so it is emptied only after the draw.
  batch.Vertices.clear();
}

}  // namespace hillmesh
