// FreeType rasterisation into the glyph atlas, and the overlay text pass of the OpenGL device.
// The device's own state handling is in gl_device.cpp.
#include "backends/gl/gl_font.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "backends/gl/gl_object_notes.h"
#include "backends/gl/gl_test_switches.h"

namespace hillmesh {

namespace {
// Code points of UTF-8 text into `out`; a malformed sequence gives U+FFFD and moves on one
// byte.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1;
      cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2;
      cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3;
      cp = b0 & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool valid = i + extra < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!valid) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += 1 + extra;
  }
}

// Rounds FreeType's 1/64 pixel units up to whole pixels: 64 gives 1, 65 gives 2.
GLint Pixels26_6(FT_Pos value) { return static_cast<GLint>((value + 63) >> 6); }

// The printable ASCII set: every overlay line is made of it.
constexpr char32_t FirstPreparedCodePoint = U' ';
constexpr char32_t LastPreparedCodePoint = U'~';
}  // namespace

GlFont::GlFont(std::weak_ptr<GlDevice> device, std::shared_ptr<GlContext> context,
               FT_Library library, FT_Face face, GLuint atlas, GLsizei atlasSide)
    : device_(std::move(device)),
      context_(std::move(context)),
      library_(library),
      face_(face),
      atlas_(atlas),
      side_(atlasSide) {
  NoteGlObjectMade(*context_, GlObjectKind::Font);
  linePictures_ = FontMakesLinePictures(*context_);
  if (linePictures_) texels_.assign(static_cast<std::size_t>(side_) * side_, 0);
  if (FontRendersAhead(*context_) && face_->size->metrics.y_ppem <= GlFontPreparedMaxPixelHeight) {
    prepared_ = StartPreparing(face_, side_);
  }
}

GlFont::~GlFont() {
  if (prepared_.valid()) prepared_.wait();  // the helper may still be using the face
  context_->MakeCurrent();
  // Text drawn with the font stays drawn; an error of its draw is left for the next check.
  if (const std::shared_ptr<GlDevice> device = device_.lock();
      device != nullptr && device->TextBatch().Atlas == atlas_) {
    (void)device->DrawPendingText();
  }
  glDeleteTextures(1, &atlas_);
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
  NoteGlObjectGone(*context_, GlObjectKind::Font);
}

void GlFont::ResetAtlas() {
  glyphs_.clear();
  pictures_.clear();
  shelves_ = {};
}

Result GlFont::StartAtlasAfresh(GlDevice& device) {
  // Quads of earlier lines still to be drawn show glyphs where the atlas has them now.
  if (device.TextBatch().Atlas == atlas_) {
    if (Result r = device.DrawPendingText(); r.Failed()) return r;
  }
  ResetAtlas();
  return Ok();
}

void GlFont::CopyIntoTexels(const unsigned char* rows, GLint x, GLint y, GLint width,
                            GLint height) {
  for (GLint row = 0; row < height; ++row) {
    const unsigned char* from = rows + static_cast<std::ptrdiff_t>(row) * width;
    std::copy(from, from + width,
              texels_.begin() + static_cast<std::ptrdiff_t>(y + row) * side_ + x);
  }
}

// Static, so that the helper thread and CacheGlyph can share it without touching the font's
// members. False does not mean that the glyph is useless: a space has no bitmap but still leaves
// its Advance in `glyph`. When FreeType cannot load the character, all metrics stay zero.
bool GlFont::RenderGlyph(FT_Face face, GLsizei side, char32_t codePoint, Glyph& glyph,
                         const FT_Bitmap*& bitmap) {
  glyph = {};
  bitmap = nullptr;
  if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  glyph.Width = static_cast<GLint>(slot->bitmap.width);
  glyph.Height = static_cast<GLint>(slot->bitmap.rows);
  glyph.BearingX = slot->bitmap_left;
  glyph.BearingY = slot->bitmap_top;
  glyph.Advance = static_cast<GLint>(slot->advance.x >> 6);
  // Asks for one texel more than PlaceGlyph does, so a glyph that passes has a place in an empty
  // atlas, and a retry after ResetAtlas cannot fail on its first glyph.
  const bool fits = glyph.Width + 2 <= side && glyph.Height + 2 <= side;
  if (glyph.Width <= 0 || glyph.Height <= 0 || !fits ||
      slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    return false;
  }
  bitmap = &slot->bitmap;
  return true;
}

// Takes the bearing of glyphs already cached and loads the others without rendering them. It uses
// face_, so the helper must have finished. If no character gives a height of zero or more, the
// face's own ascender stands in.
GLint GlFont::TextAscent() {
  GLint ascent = -1;
  for (char32_t c = FirstPreparedCodePoint + 1; c <= LastPreparedCodePoint; ++c) {
    if (const auto found = glyphs_.find(c); found != glyphs_.end()) {
      ascent = std::max(ascent, found->second.BearingY);
    } else if (FT_Load_Char(face_, c, FT_LOAD_TARGET_NORMAL) == 0) {
      ascent = std::max(ascent, Pixels26_6(face_->glyph->metrics.horiBearingY));
    }
  }
  return ascent >= 0 ? ascent : Pixels26_6(face_->size->metrics.ascender);
}

bool GlFont::PlaceGlyph(Shelves& shelves, GLsizei side, GLint width, GLint height, Glyph& glyph) {
  // With a side of 256, X at 250 and a width of 10, 261 exceeds 256, so a new shelf starts. If the
  // old one began at row 0 and its tallest glyph has 12 rows, the new one begins at row 13.
  if (shelves.X + width + 1 > side) {
    shelves.X = 0;
    shelves.Y += shelves.Height + 1;
    shelves.Height = 0;
  }
  if (shelves.Y + height + 1 > side) return false;
  glyph.AtlasX = shelves.X;
  glyph.AtlasY = shelves.Y;
  shelves.X += width + 1;  // one clear texel between glyphs
  shelves.Height = std::max(shelves.Height, height);
  return true;
}

std::future<GlFont::PreparedGlyphs> GlFont::StartPreparing(FT_Face face, GLsizei side) {
  try {
    // The async policy forces a thread of its own; a deferred task would not run until somebody
    // waited for it.
    return std::async(std::launch::async, PrepareGlyphs, face, side);
  } catch (const std::system_error&) {
    // An empty future is not valid(), so TakePreparedGlyphs and the destructor pass over it.
    return {};  // no thread: every glyph is rendered when text first needs it
  }
}

GlFont::PreparedGlyphs GlFont::PrepareGlyphs(FT_Face face, GLsizei side) {
  PreparedGlyphs prepared;
  for (char32_t codePoint = FirstPreparedCodePoint; codePoint <= LastPreparedCodePoint;
       ++codePoint) {
    Glyph g;
    const FT_Bitmap* bitmap = nullptr;
    if (RenderGlyph(face, side, codePoint, g, bitmap)) {
      // The glyph without a place is not added to the list, so CacheGlyph will try it again when
      // text needs it.
      if (!PlaceGlyph(prepared.Next, side, g.Width, g.Height, g)) break;  // the rest on demand
      const GLint rows = g.AtlasY + g.Height;
      if (rows > prepared.Rows) {
        prepared.Rows = rows;
        // The buffer grows by whole rows of fixed width, so texels already copied keep their
        // offsets, and the gaps are zero. With a side of 256, a glyph of 10 rows at row 13 makes
        // Rows 23 and the size 5888 bytes.
        prepared.Texels.resize(static_cast<std::size_t>(side) * rows, 0);
      }
      for (GLint y = 0; y < g.Height; ++y) {
        const unsigned char* src = bitmap->buffer + static_cast<std::ptrdiff_t>(y) * bitmap->pitch;
        std::copy(
            src, src + g.Width,
            prepared.Texels.begin() + static_cast<std::ptrdiff_t>(g.AtlasY + y) * side + g.AtlasX);
      }
      g.Drawable = true;
    }
    // Glyphs without a bitmap are listed too, so that their advance is known without asking
    // FreeType again.
    prepared.Glyphs.emplace_back(codePoint, g);
  }
  return prepared;
}

void GlFont::TakePreparedGlyphs() {
  if (!prepared_.valid()) return;
  PreparedGlyphs prepared = prepared_.get();
  if (prepared.Rows > 0) {
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side_, prepared.Rows, GL_ALPHA, GL_UNSIGNED_BYTE,
                    prepared.Texels.data());
    if (linePictures_) std::copy(prepared.Texels.begin(), prepared.Texels.end(), texels_.begin());
  }
  glyphs_.insert(prepared.Glyphs.begin(), prepared.Glyphs.end());
  shelves_ = prepared.Next;
}

bool GlFont::CacheGlyph(char32_t codePoint, const Glyph*& glyph) {
  const auto found = glyphs_.find(codePoint);
  if (found != glyphs_.end()) {
    glyph = &found->second;
    return true;
  }
  Glyph g;
  const FT_Bitmap* bitmap = nullptr;
  if (RenderGlyph(face_, side_, codePoint, g, bitmap)) {
    if (!PlaceGlyph(shelves_, side_, g.Width, g.Height, g)) return false;
    // Rows may be padded: copy them tight.
    std::vector<unsigned char> rows(static_cast<std::size_t>(g.Width) * g.Height);
    for (GLint y = 0; y < g.Height; ++y) {
      const unsigned char* src = bitmap->buffer + static_cast<std::ptrdiff_t>(y) * bitmap->pitch;
      std::copy(src, src + g.Width, rows.begin() + static_cast<std::ptrdiff_t>(y) * g.Width);
    }
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, g.AtlasX, g.AtlasY, g.Width, g.Height, GL_ALPHA,
                    GL_UNSIGNED_BYTE, rows.data());
    if (linePictures_) CopyIntoTexels(rows.data(), g.AtlasX, g.AtlasY, g.Width, g.Height);
    g.Drawable = true;
  }
  glyph = &glyphs_.emplace(codePoint, g).first->second;
  return true;
}

void SetupTextRenderState(const GlDevice& device) {
  const auto width = static_cast<GLint>(device.BackBufferWidth());
  const auto height = static_cast<GLint>(device.BackBufferHeight());
  glViewport(0, device.ViewportY(), width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The quads come from the text batch in client memory: positions, atlas places, colours.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

namespace {
// A quad of the atlas's `width` x `height` texels from (`atlasX`, `atlasY`), its top-left
// corner at back-buffer pixel (`x`, `y`), cut to `clip`, in `colour`. Clipped here rather than
// by a scissor: a quad on whole pixels cut at whole pixels covers the same pixels with the
// same texels, and the lines of a frame then share one GL state.
void AddClippedQuad(std::vector<GlTextVertex>& quads, float texel, GLint atlasX, GLint atlasY,
                    GLint x, GLint y, GLint width, GLint height, const RECT& clip,
                    const std::uint8_t (&colour)[4]) {
  const GLint left = std::max<GLint>(x, clip.left);
  const GLint right = std::min<GLint>(x + width, clip.right);
  const GLint top = std::max<GLint>(y, clip.top);
  const GLint bottom = std::min<GLint>(y + height, clip.bottom);
  if (left >= right || top >= bottom) return;
  // The atlas's side is a power of two: every texel edge is exact in a float.
  const float u0 = static_cast<float>(atlasX + left - x) * texel;
  const float v0 = static_cast<float>(atlasY + top - y) * texel;
  const float u1 = static_cast<float>(atlasX + right - x) * texel;
  const float v1 = static_cast<float>(atlasY + bottom - y) * texel;
  const auto l = static_cast<float>(left);
  const auto t = static_cast<float>(top);
  const auto r = static_cast<float>(right);
  const auto b = static_cast<float>(bottom);
  const auto corner = [&](float u, float v, float px, float py) {
    quads.push_back({u, v, px, py, {colour[0], colour[1], colour[2], colour[3]}});
  };
  corner(u0, v0, l, t);
  corner(u1, v0, r, t);
  corner(u1, v1, r, b);
  corner(u0, v1, l, b);
}

// Left, top, right, bottom, in pixels.
using Box = std::array<GLint, 4>;
bool Overlap(const Box& a, const Box& b) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}
}  // namespace

Result GlFont::LayOutLine(GlDevice& device, std::string_view text,
                          std::vector<PlacedGlyph>& placed) {
  DecodeUtf8(text, codePoints_);
  const std::vector<char32_t>& codePoints = codePoints_;
  std::vector<const Glyph*>& line = line_;
  line.assign(codePoints.size(), nullptr);
  // A full atlas starts afresh once; glyphs found before the reset are looked up again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool full = false;
    for (std::size_t i = 0; i < codePoints.size() && !full; ++i) {
      if (codePoints[i] == U'\n') continue;
      full = !CacheGlyph(codePoints[i], line[i]);
    }
    if (!full) break;
    if (Result r = StartAtlasAfresh(device); r.Failed()) return r;
    std::fill(line.begin(), line.end(), nullptr);
  }
  // The line's top is the top of its tallest glyph, not the font's ascender: that leaves room
  // for accents above capitals, and with it the descenders of a 10-point line would reach past
  // the bottom of an overlay rectangle (15 pixels at 96 dpi).
  if (textAscent_ < 0) textAscent_ = TextAscent();
  const GLint lineHeight = Pixels26_6(face_->size->metrics.height);
  placed.clear();
  GLint penX = 0;
  GLint baseline = textAscent_;
  for (std::size_t i = 0; i < codePoints.size(); ++i) {
    if (codePoints[i] == U'\n') {
      penX = 0;
      baseline += lineHeight;
      continue;
    }
    const Glyph* g = line[i];
    if (g == nullptr) continue;
    if (g->Drawable) placed.push_back({*g, penX + g->BearingX, baseline - g->BearingY});
    penX += g->Advance;
  }
  return Ok();
}

const GlFont::LinePicture* GlFont::MakeLinePicture(std::string_view text,
                                                   const std::vector<PlacedGlyph>& placed) {
  if (placed.empty()) return nullptr;
  if (pictures_.size() >= MaxLinePictures) {
    atlasWanted_ = true;
    return nullptr;
  }
  // A glyph that overlaps one before it goes over the picture, so that each pixel still takes
  // its glyphs one after another, in the line's order.
  LinePicture picture;
  GLint left = 0;
  GLint top = 0;
  GLint right = 0;
  GLint bottom = 0;
  bool any = false;
  std::vector<Box> boxes;
  boxes.reserve(placed.size());
  std::vector<bool> over(placed.size(), false);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const PlacedGlyph& p = placed[i];
    const Box box{p.X, p.Y, p.X + p.G.Width, p.Y + p.G.Height};
    for (std::size_t j = 0; j < i && !over[i]; ++j) over[i] = Overlap(box, boxes[j]);
    boxes.push_back(box);
    if (over[i]) {
      picture.Over.push_back(p);
      continue;
    }
    left = any ? std::min(left, box[0]) : box[0];
    top = any ? std::min(top, box[1]) : box[1];
    right = any ? std::max(right, box[2]) : box[2];
    bottom = any ? std::max(bottom, box[3]) : box[3];
    any = true;
  }
  picture.Left = left;
  picture.Top = top;
  picture.Width = right - left;
  picture.Height = bottom - top;
  Glyph place;
  if (!any || picture.Width + 2 > side_ || picture.Height + 2 > side_) return nullptr;
  if (!PlaceGlyph(shelves_, side_, picture.Width, picture.Height, place)) {
    atlasWanted_ = true;  // room again at the next line, after the atlas starts afresh
    return nullptr;
  }
  picture.AtlasX = place.AtlasX;
  picture.AtlasY = place.AtlasY;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(picture.Width) * picture.Height, 0);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (over[i]) continue;
    const PlacedGlyph& p = placed[i];
    for (GLint y = 0; y < p.G.Height; ++y) {
      const auto from =
          texels_.begin() + static_cast<std::ptrdiff_t>(p.G.AtlasY + y) * side_ + p.G.AtlasX;
      std::copy(from, from + p.G.Width,
                pixels.begin() + static_cast<std::ptrdiff_t>(p.Y - top + y) * picture.Width +
                    (p.X - left));
    }
  }
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, picture.AtlasX, picture.AtlasY, picture.Width, picture.Height,
                  GL_ALPHA, GL_UNSIGNED_BYTE, pixels.data());
  return &pictures_.emplace(std::string(text), std::move(picture)).first->second;
}

Result GlFont::DrawTextChecked(D3DCOLOR color, std::string_view text, const RECT& rect) {
  const std::shared_ptr<GlDevice> device = device_.lock();
  if (device == nullptr) return Fail(D3DERR_INVALIDCALL, "DrawText: the font's device is gone");
  if (rect.right <= rect.left || rect.bottom <= rect.top || text.empty()) return Ok();
  context_->MakeCurrent();
  TakePreparedGlyphs();
  if (atlasWanted_) {
    atlasWanted_ = false;
    if (Result r = StartAtlasAfresh(*device); r.Failed()) return r;
  }

  // A line seen before is its picture and the glyphs over it; another is laid out afresh.
  const LinePicture* picture = nullptr;
  if (linePictures_) {
    if (const auto found = pictures_.find(text); found != pictures_.end()) {
      picture = &found->second;
    }
  }
  if (picture == nullptr) {
    if (Result r = LayOutLine(*device, text, placed_); r.Failed()) return r;
    if (linePictures_) picture = MakeLinePicture(text, placed_);
  }
  if (Result r = CheckGlStep("DrawText: glTexSubImage2D (glyph atlas)"); r.Failed()) {
    device->RestoreRecordedState();  // the upload bound the atlas behind the record's back
    return r;
  }

  if (Result r = device->FinishPendingClear(); r.Failed()) return r;
  // The overlay's lines follow each other: the state they share is set for the first only.
  if (!device->HoldsTextState()) {
    SetupTextRenderState(*device);
    device->NoteTextState();
  }
  GlTextBatch& batch = device->TextBatch();
  if (batch.Atlas != atlas_) {
    if (Result r = device->DrawPendingText(); r.Failed()) return r;  // another font's quads
    batch.Atlas = atlas_;
  }
  const std::uint8_t rgba[4] = {static_cast<std::uint8_t>((color >> 16) & 0xFF),
                                static_cast<std::uint8_t>((color >> 8) & 0xFF),
                                static_cast<std::uint8_t>(color & 0xFF),
                                static_cast<std::uint8_t>((color >> 24) & 0xFF)};
  const auto width = static_cast<GLint>(device->BackBufferWidth());
  const auto height = static_cast<GLint>(device->BackBufferHeight());
  const RECT clip{std::clamp<GLint>(rect.left, 0, width), std::clamp<GLint>(rect.top, 0, height),
                  std::clamp<GLint>(rect.right, 0, width),
                  std::clamp<GLint>(rect.bottom, 0, height)};
  const float texel = 1.0f / static_cast<float>(side_);
  const std::vector<PlacedGlyph>& glyphs = picture != nullptr ? picture->Over : placed_;
  if (picture != nullptr) {
    AddClippedQuad(batch.Vertices, texel, picture->AtlasX, picture->AtlasY,
                   rect.left + picture->Left, rect.top + picture->Top, picture->Width,
                   picture->Height, clip, rgba);
  }
  for (const PlacedGlyph& p : glyphs) {
    AddClippedQuad(batch.Vertices, texel, p.G.AtlasX, p.G.AtlasY, rect.left + p.X, rect.top + p.Y,
                   p.G.Width, p.G.Height, clip, rgba);
  }
  device->TextDrawn();
  return CheckGl("DrawText: the glyph uploads and the text state");
}

// Opens the library, the face and the atlas in turn; each failure releases what was made before
// it, and on success the GlFont takes over all three.
Result CreateGlFont(GlDevice& device, const FontHandle& handle, std::shared_ptr<ID3DXFont>& out) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return Fail(E_FAIL, "CreateFont: FreeType did not start");
  FT_Face face = nullptr;
  const FT_Error opened = FT_New_Face(library, handle.File.c_str(), 0, &face);
  if (opened != 0) {
    FT_Done_FreeType(library);
    if (opened == FT_Err_Cannot_Open_Resource) {
      return Fail(D3DERR_NOTFOUND, handle.File + ": cannot open the font file");
    }
    return Fail(D3DXERR_INVALIDDATA, handle.File + ": not a font file FreeType can read");
  }
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(handle.PixelHeight)) != 0) {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return Fail(D3DXERR_INVALIDDATA, handle.File + ": has no glyphs of " +
                                         std::to_string(handle.PixelHeight) + " pixels");
  }
  const std::shared_ptr<GlContext>& context = device.Context();
  context->MakeCurrent();
  ClearGlErrors();
  GLuint atlas = 0;
  glGenTextures(1, &atlas);
  glBindTexture(GL_TEXTURE_2D, atlas);
  // There are no mipmaps; level 0 as the last level makes the texture complete without them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // Glyphs land on whole pixels one texel to one pixel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  // For a height of 13 the rule wants 32 * 14 = 448 texels, so 256 doubles to 512.
  const GLsizei side = GlFontAtlasSide(handle.PixelHeight);
  std::vector<unsigned char> clear(static_cast<std::size_t>(side) * side, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, side, side, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
               clear.data());
  Result checked = CheckGl("glTexImage2D (glyph atlas)");
  device.RestoreRecordedState();  // puts the device's texture binding back
  if (checked.Failed()) {
    glDeleteTextures(1, &atlas);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return checked;
  }
  // The font holds the device weakly but shares the context, so it can still delete its texture
  // after the device is gone. The device must be owned by a shared_ptr, or the weak pointer is
  // empty and DrawText fails.
  out = std::make_shared<GlFont>(device.weak_from_this(), context, library, face, atlas, side);
  return Ok();
}

}  // namespace hillmesh
