// The overlay font of the OpenGL device: FreeType glyphs from the handle's font file at its
// pixel height, cached in one GL alpha atlas with a picture of each line drawn before, drawn
// as textured quads into the device's text batch. It leaves the device's GL state as the
// device recorded it; it does no wrapping, alignment or formatting.
// A helper thread renders the printable ASCII glyphs while the device goes on with its
// start-up; the first text drawn puts them into the atlas in one upload.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "backends/gl/gl_context.h"
#include "backends/gl/gl_device.h"
#include "platform/d3d8.h"
#include "platform/direct3d_rules.h"

namespace hillmesh {

// Room for glyphs of FontMaxPixelHeight.
inline constexpr GLsizei GlFontAtlasMaxSide = 1024;  // texels

// The side of a font's atlas: room for at least 32 x 32 glyphs of a full em, and no more, for
// the atlas is cleared and uploaded whole when the font is made (a power of two from 256 to
// GlFontAtlasMaxSide; glyphs too large for that are not drawn).
constexpr GLsizei GlFontAtlasSide(int pixelHeight) {
  GLsizei side = 256;
  while (side < GlFontAtlasMaxSide && side < 32 * (pixelHeight + 1)) side *= 2;
  return side;
}

// Up to this height the printable ASCII set is rendered ahead: at most a few shelves of the
// atlas, and milliseconds of work. Larger glyphs are rendered as text first needs them.
inline constexpr int GlFontPreparedMaxPixelHeight = 64;

class GlFont final : public FontRules {
 public:
  // Starts the helper that renders the printable ASCII set, at sizes up to
  // GlFontPreparedMaxPixelHeight; larger glyphs are rendered on first use.
  GlFont(std::weak_ptr<GlDevice> device, std::shared_ptr<GlContext> context, FT_Library library,
         FT_Face face, GLuint atlas, GLsizei atlasSide);
  GlFont(const GlFont&) = delete;
  GlFont& operator=(const GlFont&) = delete;
  ~GlFont() override;

 private:
  // Top-left, no wrapping, clipped; a line feed starts a new line.
  Result DrawTextChecked(D3DCOLOR color, std::string_view text, const RECT& rect) override;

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
  // The next free place in the atlas: glyphs left to right on a shelf, a new shelf below the
  // tallest glyph of the last, one clear texel between glyphs.
  struct Shelves {
    GLint X = 0;  // texels
    GLint Y = 0;
    GLint Height = 0;
  };
  // Glyphs rendered ahead, with the atlas's top rows that hold their bitmaps.
  struct PreparedGlyphs {
    std::vector<std::pair<char32_t, Glyph>> Glyphs;
    std::vector<unsigned char> Texels;  // the atlas's side wide, Rows high
    GLint Rows = 0;
    Shelves Next;
  };
  // FreeType's rendering of `codePoint` at the face's size: the metrics in `glyph`, and true
  // when `bitmap` (FreeType's, valid until the face renders again) should go into the atlas.
  static bool RenderGlyph(FT_Face face, GLsizei side, char32_t codePoint, Glyph& glyph,
                          const FT_Bitmap*& bitmap);
  // A place for a glyph of `width` x `height` texels in an atlas of `side`; false when the
  // atlas is full.
  static bool PlaceGlyph(Shelves& shelves, GLsizei side, GLint width, GLint height, Glyph& glyph);
  // The printable ASCII glyphs packed from the atlas's top-left corner, as CacheGlyph would.
  // On the helper thread: it touches the face only, and nothing of GL.
  static PreparedGlyphs PrepareGlyphs(FT_Face face, GLsizei side);
  // PrepareGlyphs on a helper thread; no future when no thread can be had.
  static std::future<PreparedGlyphs> StartPreparing(FT_Face face, GLsizei side);
  // Waits for the glyphs rendered ahead, uploads them and makes them the cache's first entries.
  void TakePreparedGlyphs();
  // The glyph for `codePoint`, rasterised into the atlas on first use; false when the atlas
  // is full.
  bool CacheGlyph(char32_t codePoint, const Glyph*& glyph);
  void ResetAtlas();
  // How far the tallest printable ASCII glyph reaches above the baseline, in pixels.
  GLint TextAscent();

  std::weak_ptr<GlDevice> device_;
  std::shared_ptr<GlContext> context_;
  FT_Library library_;
  FT_Face face_;
  GLuint atlas_;
  GLsizei side_;  // texels
  std::unordered_map<char32_t, Glyph> glyphs_;
  Shelves shelves_;
  GLint textAscent_ = -1;  // pixels; -1 until the first text needs it
  // A line's code points and glyphs, kept from line to line so that drawing one allocates
  // nothing.
  std::vector<char32_t> codePoints_;
  std::vector<const Glyph*> line_;

  // A glyph of a laid-out line, its bitmap's top-left corner from the line's rectangle's.
  struct PlacedGlyph {
    Glyph G;
    GLint X = 0;  // pixels
    GLint Y = 0;
  };
  // A line's text as it was first drawn, kept in the atlas: the glyphs that overlap no glyph
  // before them composed into one picture, drawn as one quad (the rasteriser's cost goes by
  // the triangle), and the glyphs that do overlap one drawn over it as their own quads, in the
  // line's order. Every pixel takes the same texels in the same order as glyph by glyph.
  struct LinePicture {
    GLint AtlasX = 0;  // texels
    GLint AtlasY = 0;
    GLint Left = 0;  // from the line's rectangle's top-left corner, pixels
    GLint Top = 0;
    GLint Width = 0;
    GLint Height = 0;
    std::vector<PlacedGlyph> Over;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  // Enough for the lines a program shows over and over; past it, the atlas starts afresh.
  static constexpr std::size_t MaxLinePictures = 256;
  // The glyphs of `text`, rendered into the atlas where missing, at their places in `placed`.
  Result LayOutLine(GlDevice& device, std::string_view text, std::vector<PlacedGlyph>& placed);
  // The picture of a laid-out line, put into the atlas and the cache; none where the atlas has
  // no room (it starts afresh at the next line) or the line no glyph.
  const LinePicture* MakeLinePicture(std::string_view text, const std::vector<PlacedGlyph>& placed);
  // Draws the batch's quads of this atlas, then empties the atlas and the pictures.
  Result StartAtlasAfresh(GlDevice& device);
  // `width` x `height` texels, rows tight, into the atlas's copy in memory at (`x`, `y`).
  void CopyIntoTexels(const unsigned char* rows, GLint x, GLint y, GLint width, GLint height);

  bool linePictures_ = true;  // false only where a test compares glyph by glyph
  std::unordered_map<std::string, LinePicture, TextHash, std::equal_to<>> pictures_;
  std::vector<PlacedGlyph> placed_;  // the line laid out last
  // The atlas's texels where it holds glyphs, as uploaded: what a line picture is composed of.
  std::vector<unsigned char> texels_;
  bool atlasWanted_ = false;  // a picture found the atlas full: it starts afresh
  // Owns the face until it is taken: nothing else may use the face while the helper runs.
  std::future<PreparedGlyphs> prepared_;
};

// `handle`'s glyph height is one the layer's rules accept (1 to FontMaxPixelHeight).
Result CreateGlFont(GlDevice& device, const FontHandle& handle, std::shared_ptr<ID3DXFont>& out);

// Every GL state the text pass relies on but a line's own: pixels of the back buffer with y
// down, no lighting, depth or culling, filled polygons, a texture modulated by the colour,
// blending, the text batch's vertex arrays from client memory. Set once for the lines of a
// frame (GlDevice::HoldsTextState); the device draws the batch and puts its recorded state
// back before anything else it does.
void SetupTextRenderState(const GlDevice& device);

}  // namespace hillmesh
