// The overlay font of the OpenGL device: FreeType glyphs from the handle's font file at its
// pixel height, cached in one GL alpha atlas, drawn as textured quads. It leaves the device's
// GL state as the device recorded it; it does no wrapping, alignment or formatting.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "backends/gl/gl_context.h"
#include "backends/gl/gl_device.h"
#include "platform/d3d8.h"

inline constexpr int GlFontMaxPixelHeight = 512;
inline constexpr GLsizei GlFontAtlasSide = 1024;  // texels

class GlFont final : public ID3DXFont {
 public:
  GlFont(std::weak_ptr<GlDevice> device, std::shared_ptr<GlContext> context, FT_Library library,
         FT_Face face, GLuint atlas);
  GlFont(const GlFont&) = delete;
  GlFont& operator=(const GlFont&) = delete;
  ~GlFont() override;

  // Format 0 only: top-left, no wrapping, clipped; a line feed starts a new line.
  Result DrawText(D3DCOLOR color, std::string_view text, const RECT& rect, DWORD format) override;

 private:
  struct Glyph {
    bool Drawable = false;  // false for an empty bitmap (a space) or one too big for the atlas
    GLint AtlasX = 0;       // texels
    GLint AtlasY = 0;
    GLint Width = 0;  // pixels
    GLint Height = 0;
    GLint BearingX = 0;  // pen to the bitmap's left edge
    GLint BearingY = 0;  // baseline to the bitmap's top edge, up
    GLint Advance = 0;   // pixels
  };
  // The glyph for `codePoint`, rasterised into the atlas on first use; false when the atlas
  // is full.
  bool CacheGlyph(char32_t codePoint, const Glyph*& glyph);
  void ResetAtlas();

  std::weak_ptr<GlDevice> device_;
  std::shared_ptr<GlContext> context_;
  FT_Library library_;
  FT_Face face_;
  GLuint atlas_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  GLint shelfX_ = 0;  // next free texel on the current shelf
  GLint shelfY_ = 0;
  GLint shelfHeight_ = 0;
};

Result CreateGlFont(GlDevice& device, const FontHandle& handle, std::shared_ptr<ID3DXFont>& out);

// Every GL state the text pass relies on: pixels of the back buffer with y down, no lighting,
// depth or culling, filled polygons, the atlas modulated by `color`, blending, the scissor on
// `clip`. The device's RestoreRecordedState undoes it.
void SetupTextRenderState(const GlDevice& device, GLuint atlas, D3DCOLOR color,
                          const RECT& clip);
