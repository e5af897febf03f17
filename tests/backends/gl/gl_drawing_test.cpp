// What the OpenGL device puts on screen: clears, lit and wireframe surfaces, ambient light,
// texture modulation, depth order, culling, partial draws and the overlay text, read back
// from the back buffer and probed at a few points with a tolerance.
#include <SDL.h>

#include <cstdio>
#include <fstream>

#include "backends/gl/gl_direct3d.h"
#include "backends/gl/gl_test_hooks.h"
#include "backends/gl/gl_test_device.h"
#include "support/program_facts.h"

namespace hillmesh {

namespace {
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr int Tolerance = 3;

// The lit colour of a white surface facing a light of this diffuse colour straight on.
constexpr ColorValue Light{0.5f, 0.25f, 1.0f, 1.0f};
constexpr std::uint32_t LitColour = 0x8040FF;

// The region is half-open: x1 and y1 are not counted, so neighbouring regions can share a bound
// without counting a pixel twice. A pixel counts as soon as it differs from pure black, however
// faint it is.
int CountNonBlack(const RgbImage& image, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) count += image.At(x, y) != Black ? 1 : 0;
  }
  return count;
}

// The brightest (highest red + green + blue) pixel in a region.
std::uint32_t Brightest(const RgbImage& image, int x0, int y0, int x1, int y1) {
  std::uint32_t best = 0;
  // Starting below zero lets the first pixel win even when it is black. On equal sums the earlier
  // pixel in row order stays, and an empty region gives black.
  int bestSum = -1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = image.At(x, y);
      const int sum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
      if (sum > bestSum) {
        bestSum = sum;
        best = p;
      }
    }
  }
  return best;
}

// The text tests need this font file on the machine; without it there is no overlay text to
// measure.
FontHandle TestFont() { return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13}; }
}  // namespace

TEST_F(GlDeviceTest, ClearFillsTheWholeBackBufferWithTheColour) {
  // The second colour is zero, so the second pass also proves that a clear replaces what the first
  // one left, and it leaves the buffer black for the full count after the loop.
  for (const D3DCOLOR colour : {0xFF3366CCu, 0x00000000u}) {
    ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0));
    const RgbImage image = ReadBack();
    ASSERT_EQ(image.Width, TestWidth);
    ASSERT_EQ(image.Height, TestHeight);
    // The four corners and the centre would expose a clear confined to a smaller area or shifted
    // by a pixel. The read-back has no alpha, so the top byte of the colour is masked off before
    // comparing.
    for (const auto& [x, y] : {std::pair{0, 0},
                               {TestWidth - 1, 0},
                               {200, 150},
                               {0, TestHeight - 1},
                               {TestWidth - 1, TestHeight - 1}}) {
      EXPECT_EQ(image.At(x, y), colour & 0xFFFFFF) << x << "," << y;
    }
  }
  EXPECT_EQ(CountNonBlack(ReadBack(), 0, 0, TestWidth, TestHeight), 0);
}

TEST_F(GlDeviceTest, LitSolidQuadIsFilledAndWireframeShowsOnlyItsEdges) {
  SetLitScene(Light);
  const auto buffer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  ASSERT_NE(buffer, nullptr);

  DrawFrame(buffer.get());
  const RgbImage solid = ReadBack();
  SavePicture(solid, "gl_lit_solid");
  // Off the diagonal, inside and outside.
  EXPECT_TRUE(NearColour(AtClip(solid, 0.25f, -0.2f), LitColour, Tolerance));
  EXPECT_TRUE(NearColour(AtClip(solid, -0.3f, 0.3f), LitColour, Tolerance));
  EXPECT_EQ(AtClip(solid, 0.8f, 0.8f), Black);
  EXPECT_EQ(AtClip(solid, -0.8f, 0.0f), Black);

  ASSERT_OK(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME));
  DrawFrame(buffer.get());
  const RgbImage wire = ReadBack();
  SavePicture(wire, "gl_lit_wireframe");
  EXPECT_EQ(AtClip(wire, 0.25f, -0.2f), Black);
  EXPECT_EQ(AtClip(wire, -0.3f, 0.3f), Black);
  // The left edge (x = 100) crosses the middle row; its pixels have the lit colour.
  EXPECT_TRUE(NearColour(Brightest(wire, 97, 140, 104, 160), LitColour, Tolerance));
  const int solidCount = CountNonBlack(solid, 0, 0, TestWidth, TestHeight);
  const int wireCount = CountNonBlack(wire, 0, 0, TestWidth, TestHeight);
  EXPECT_GT(solidCount, 200 * 150 - 400);
  EXPECT_GT(wireCount, 400);  // four edges and the diagonal
  EXPECT_LT(wireCount, solidCount / 10);
}

TEST_F(GlDeviceTest, WhiteAmbientInWireframeWithLightingDrawsWhiteLines) {
  SetLitScene(Light);
  // Global ambient white times the material's white ambient is already 1.0 in each channel, and
  // the light can only add to that. The sum saturates, which is why the edges are compared with
  // White exactly and not within a tolerance.
  ASSERT_OK(device_->SetRenderState(D3DRS_AMBIENT, D3DColorRGB(255, 255, 255)));
  ASSERT_OK(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME));
  D3DMATERIAL8 material{};
  material.Ambient = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  material.Diffuse = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  ASSERT_OK(device_->SetMaterial(material));
  const auto buffer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  DrawFrame(buffer.get());
  const RgbImage image = ReadBack();
  EXPECT_EQ(Brightest(image, 97, 140, 104, 160), White);   // left edge
  // The right edge lies at x = 300. The search is a few pixels wide because a line may be
  // rasterized on either side of its exact position.
  EXPECT_EQ(Brightest(image, 296, 140, 304, 160), White);  // right edge
  EXPECT_EQ(AtClip(image, 0.25f, -0.2f), Black);
}

TEST_F(GlDeviceTest, AmbientAloneLightsASurfaceThatFacesAwayFromTheLight) {
  SetLitScene(Light);
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Direction = Vec3{0.0f, 0.0f, -1.0f};  // travels towards the viewer: the quad is in shade
  light.Diffuse = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  light.Ambient = ColorValue{0.25f, 0.25f, 0.25f, 1.0f};
  ASSERT_OK(device_->SetLight(0, light));
  ASSERT_OK(device_->SetRenderState(D3DRS_AMBIENT, D3DColorRGB(0, 128, 0)));
  D3DMATERIAL8 material{};
  material.Ambient = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  material.Diffuse = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  // Each source leaves its own mark on the sum. Red is 0.25, or 0x40; green is 0.25 + 128/255, or
  // 0xC0; blue is 0.25 + 0.5, which is 191.25 and so within the tolerance of 0xC0. Any diffuse
  // light would raise all three channels.
  material.Emissive = ColorValue{0.0f, 0.0f, 0.5f, 1.0f};
  ASSERT_OK(device_->SetMaterial(material));
  const auto buffer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  DrawFrame(buffer.get());
  // Light ambient 0.25 + global ambient (0, 0.5, 0) + emissive blue 0.5; no diffuse.
  EXPECT_TRUE(NearColour(AtClip(ReadBack(), 0.25f, -0.2f), 0x40C0C0, Tolerance));
}

// One row of the modulation table: how the surface is lit and the factor that lighting should
// apply to the texels.
struct ModulationCase {
  const char* Name;
  BOOL Lighting;
  ColorValue LightDiffuse;
  float Scale;  // what the texel colour is multiplied by
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct. It has to stay in the same namespace as the struct.
void PrintTo(const ModulationCase& c, std::ostream* os) { *os << c.Name; }

class GlTextureTest : public GlDeviceTest, public ::testing::WithParamInterface<ModulationCase> {};

TEST_P(GlTextureTest, TextureModulatesTheLitColourWithItsTopRowAtTheTop) {
  const ModulationCase& c = GetParam();
  SetLitScene(c.LightDiffuse);
  ASSERT_OK(device_->SetRenderState(D3DRS_LIGHTING, c.Lighting));
  // Point filtering makes each quarter of the quad one flat texel colour. With linear filtering
  // the probes would read blends of neighbouring texels and the expected values would not hold.
  ASSERT_OK(device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT));
  ASSERT_OK(device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT));
  // Top row red, green; bottom row blue, white.
  TextureImage image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
  std::shared_ptr<IDirect3DTexture8> texture;
  ASSERT_OK(CreateTextureFromImage(*device_, image, texture));
  ASSERT_OK(device_->SetTexture(0, texture.get()));
  const auto buffer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  DrawFrame(buffer.get());
  const RgbImage frame = ReadBack();
  // Scales each channel separately and rounds to nearest by adding 0.5 before the cast: 255 * 0.5
  // + 0.5 is 128, so 0xFF0000 becomes 0x800000. The factor must not exceed 1, or a channel would
  // spill into the one above it.
  const auto scaled = [&](std::uint32_t rgb) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
      const auto v = static_cast<float>((rgb >> shift) & 0xFF) * c.Scale + 0.5f;
      out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
  };
  // The four probes sit in different quarters of the quad, so a picture that is flipped or
  // mirrored puts a wrong colour under at least one of them.
  EXPECT_TRUE(NearColour(AtClip(frame, -0.3f, 0.3f), scaled(0xFF0000), Tolerance));
  EXPECT_TRUE(NearColour(AtClip(frame, 0.3f, 0.3f), scaled(0x00FF00), Tolerance));
  EXPECT_TRUE(NearColour(AtClip(frame, -0.3f, -0.3f), scaled(0x0000FF), Tolerance));
  EXPECT_TRUE(NearColour(AtClip(frame, 0.3f, -0.3f), scaled(0xFFFFFF), Tolerance));

  // No texture on the stage: the lit colour alone.
  ASSERT_OK(device_->SetTexture(0, nullptr));
  // The stage is now empty and acts as if the texel were white, hence the scaled white. A texture
  // still bound would show green at this point.
  DrawFrame(buffer.get());
  EXPECT_TRUE(NearColour(AtClip(ReadBack(), 0.3f, 0.3f), scaled(0xFFFFFF), Tolerance));
}

// The unlit case keeps a coloured light to show that it is ignored. Half grey halves the texels. A
// light of 2.0 saturates at 1.0, so the texels come through unchanged and the expected factor is 1
// and not 2.
INSTANTIATE_TEST_SUITE_P(
    Lighting, GlTextureTest,
    ::testing::Values(ModulationCase{"Unlit", 0, Light, 1.0f},
                      ModulationCase{"LitHalfGrey", 1, ColorValue{0.5f, 0.5f, 0.5f, 1.0f}, 0.5f},
                      ModulationCase{"LitAboveOne", 1, ColorValue{2.0f, 2.0f, 2.0f, 1.0f}, 1.0f}),
    [](const auto& info) { return std::string(info.param.Name); });

// Frame after frame the device gives GL only the texture, filters and material that changed:
// each frame still shows what its record says, also when a freed texture's successor gets
// its name, and when the same values come back.
TEST_F(GlDeviceTest, TexturesFiltersAndMaterialSetFrameAfterFrameAreEachDrawn) {
  SetLitScene(Light);
  ASSERT_OK(device_->SetRenderState(D3DRS_LIGHTING, 0));
  ASSERT_OK(device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT));
  const auto solid = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::shared_ptr<IDirect3DTexture8> texture;
    EXPECT_OK(CreateTextureFromImage(*device_, TextureImage{1, 1, {r, g, b, 255}}, texture));
    return texture;
  };
  // Left half black, right half white: point filtering keeps the edge hard, linear blends it.
  std::shared_ptr<IDirect3DTexture8> edge;
  ASSERT_OK(CreateTextureFromImage(*device_, TextureImage{2, 1, {0, 0, 0, 255, 255, 255, 255, 255}},
                                   edge));
  auto red = solid(255, 0, 0);
  auto blue = solid(0, 0, 255);
  const auto buffer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  const auto centre = [&](IDirect3DTexture8* texture, DWORD magFilter) {
    EXPECT_OK(device_->SetTexture(0, texture));
    EXPECT_OK(device_->SetTextureStageState(0, D3DTSS_MAGFILTER, magFilter));
    DrawFrame(buffer.get());
    return AtClip(ReadBack(), -0.1f, 0.0f);  // just left of the edge texture's middle
  };
  EXPECT_TRUE(NearColour(centre(red.get(), D3DTEXF_POINT), 0xFF0000, Tolerance));
  EXPECT_TRUE(NearColour(centre(blue.get(), D3DTEXF_POINT), 0x0000FF, Tolerance));
  EXPECT_TRUE(NearColour(centre(red.get(), D3DTEXF_POINT), 0xFF0000, Tolerance));
  EXPECT_TRUE(NearColour(centre(nullptr, D3DTEXF_POINT), 0xFFFFFF, Tolerance));
  EXPECT_TRUE(NearColour(centre(edge.get(), D3DTEXF_POINT), 0x000000, Tolerance));
  const std::uint32_t blended = centre(edge.get(), D3DTEXF_LINEAR);
  EXPECT_FALSE(NearColour(blended, 0x000000, 40)) << std::hex << blended;
  EXPECT_TRUE(NearColour(centre(edge.get(), D3DTEXF_POINT), 0x000000, Tolerance));
  // Red freed while set: the texture made next may get its name.
  EXPECT_TRUE(NearColour(centre(red.get(), D3DTEXF_POINT), 0xFF0000, Tolerance));
  red.reset();
  auto green = solid(0, 255, 0);
  EXPECT_TRUE(NearColour(centre(green.get(), D3DTEXF_POINT), 0x00FF00, Tolerance));
  // A line of text binds its own atlas: the same texture again after it is drawn with.
  std::shared_ptr<ID3DXFont> font;
  ASSERT_OK(D3DXCreateFont(d3dx_.get(), device_.get(), TestFont(), font));
  ASSERT_OK(device_->BeginScene());
  ASSERT_OK(
      D3DXDrawText(d3dx_.get(), font.get(), facts::OverlayArgb, "60fps", RECT{0, 0, 75, 15}, 0));
  ASSERT_OK(device_->EndScene());
  EXPECT_TRUE(NearColour(centre(green.get(), D3DTEXF_POINT), 0x00FF00, Tolerance));

  // Lit and untextured: the material's diffuse colour, again the same, then another.
  ASSERT_OK(device_->SetRenderState(D3DRS_LIGHTING, 1));
  const auto lit = [&](ColorValue diffuse) {
    D3DMATERIAL8 material{};
    material.Diffuse = diffuse;
    EXPECT_OK(device_->SetMaterial(material));
    return centre(nullptr, D3DTEXF_POINT);
  };
  EXPECT_TRUE(NearColour(lit({1.0f, 1.0f, 1.0f, 1.0f}), LitColour, Tolerance));
  EXPECT_TRUE(NearColour(lit({1.0f, 1.0f, 1.0f, 1.0f}), LitColour, Tolerance));
  EXPECT_TRUE(NearColour(lit({0.0f, 1.0f, 0.0f, 1.0f}), 0x004000, Tolerance));
}

TEST_F(GlDeviceTest, TextureFromABmpFileIsUploadedTopRowFirst) {
  // 2 x 2, 24 bits, rows bottom-up with 2 bytes of padding each: bottom blue, white; top red,
  // green.
  const std::uint8_t bmp[] = {
      'B', 'M', 70,  0,    0,    0,   0, 0,    0,    0, 54, 0, 0, 0,  // file header
      40,  0,   0,   0,    2,    0,   0, 0,    2,    0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 16,
      0,   0,   0,   0x13, 0x0B, 0,   0, 0x13, 0x0B, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  // info header
      255, 0,   0,   255,  255,  255, 0, 0,  // bottom row: blue, white (BGR)
      0,   0,   255, 0,    255,  0,   0, 0,  // top row: red, green
  };
  const std::string path = ::testing::TempDir() + "gl_texture_test.bmp";
  {
    // The inner scope closes the stream, so all bytes are in the file before the loader opens it.
    // Binary mode keeps the bytes from being translated.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bmp), sizeof bmp);
  }
  std::shared_ptr<IDirect3DTexture8> texture;
  ASSERT_OK(D3DXCreateTextureFromFile(d3dx_.get(), device_.get(), path, texture));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 2u);
  EXPECT_EQ(texture->Height(), 2u);
  // Loading one file must leave exactly one live texture on the device, with no temporary one
  // beside it.
  EXPECT_EQ(GetGlLiveObjects(*device_).Textures, 1);

  SetLitScene(Light);
  // With lighting off the texels reach the screen unscaled and can be compared with the colours in
  // the file.
  ASSERT_OK(device_->SetRenderState(D3DRS_LIGHTING, 0));
  ASSERT_OK(device_->SetTexture(0, texture.get()));
  const auto buffer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  DrawFrame(buffer.get());
  const RgbImage frame = ReadBack();
  // Two opposite corners are enough to catch a wrong row order: with the rows swapped, the upper
  // left would be blue and the lower right green.
  EXPECT_TRUE(NearColour(AtClip(frame, -0.4f, 0.4f), 0xFF0000, Tolerance));
  EXPECT_TRUE(NearColour(AtClip(frame, 0.4f, -0.4f), 0xFFFFFF, Tolerance));
  std::remove(path.c_str());

  // The loader's failure passes through with its code and a description naming the file.
  std::shared_ptr<IDirect3DTexture8> missing;
  const Result failed =
      D3DXCreateTextureFromFile(d3dx_.get(), device_.get(), path + ".absent", missing);
  EXPECT_TRUE(failed.Failed());
  EXPECT_NE(failed.Description.find("gl_texture_test.bmp.absent"), std::string::npos)
      << failed.Description;
  // A failed load must leave the output pointer empty, so a caller cannot mistake it for a usable
  // texture.
  EXPECT_EQ(missing, nullptr);
}

TEST_F(GlDeviceTest, DepthTestKeepsTheNearerSurfaceAndLetsAnEqualOneThrough) {
  // A full white light makes the screen show each material's diffuse colour as it is, so the
  // colour at the probe tells which quad was drawn last there.
  SetLitScene(ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
  const auto quad = Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
  const auto behind = Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.7f);
  // One buffer holds three quads of six vertices each: the near one from vertex 0, the far one
  // from 6, and a copy of the near one from 12. The draws below pick them by these start vertices.
  std::vector<PatchVertex> vertices = quad;
  vertices.insert(vertices.end(), behind.begin(), behind.end());
  vertices.insert(vertices.end(), quad.begin(), quad.end());
  const auto buffer = MakeBuffer(vertices);
  // The other fields stay zero, so only diffuse light contributes to the colour.
  const auto materialOf = [](ColorValue c) {
    D3DMATERIAL8 m{};
    m.Diffuse = c;
    return m;
  };
  ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  ASSERT_OK(device_->BeginScene());
  ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
  ASSERT_OK(device_->SetMaterial(materialOf({1.0f, 0.0f, 0.0f, 1.0f})));
  ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
  ASSERT_OK(device_->SetMaterial(materialOf({0.0f, 1.0f, 0.0f, 1.0f})));
  ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2));  // behind: hidden
  // This reads the back buffer in the middle of the scene, and drawing goes on afterwards. Red
  // here shows that the green quad at depth 0.7 lost to the one at 0.5.
  EXPECT_TRUE(NearColour(AtClip(ReadBack(), 0.25f, -0.2f), 0xFF0000, Tolerance));
  ASSERT_OK(device_->SetMaterial(materialOf({0.0f, 0.0f, 1.0f, 1.0f})));
  // The copy has exactly the stored depth, so it passes only under a less-or-equal comparison; a
  // strict less would leave the red quad on screen.
  ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 12, 2));  // same depth: drawn
  ASSERT_OK(device_->EndScene());
  EXPECT_TRUE(NearColour(AtClip(ReadBack(), 0.25f, -0.2f), 0x0000FF, Tolerance));
}

// One cull mode with the winding it should leave visible. The two flags stand for the left,
// clockwise quad and the right, counter-clockwise one.
struct CullCase {
  const char* Name;
  DWORD Mode;
  bool ClockwiseShown;
  bool CounterClockwiseShown;
};

void PrintTo(const CullCase& c, std::ostream* os) { *os << c.Name; }

class GlCullTest : public GlDeviceTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(GlCullTest, CullModeRemovesTheNamedWinding) {
  const CullCase& c = GetParam();
  SetLitScene(Light);
  ASSERT_OK(device_->SetRenderState(D3DRS_CULLMODE, c.Mode));
  // The two windings sit side by side in one buffer and one draw, so a single frame shows both
  // what the mode removes and what it keeps.
  std::vector<PatchVertex> vertices = Quad(-0.9f, -0.5f, -0.1f, 0.5f, 0.5f, true);
  const auto ccw = Quad(0.1f, -0.5f, 0.9f, 0.5f, 0.5f, false);
  vertices.insert(vertices.end(), ccw.begin(), ccw.end());
  const auto buffer = MakeBuffer(vertices);
  DrawFrame(buffer.get());
  const RgbImage frame = ReadBack();
  EXPECT_EQ(AtClip(frame, -0.6f, -0.2f) != Black, c.ClockwiseShown);
  EXPECT_EQ(AtClip(frame, 0.4f, -0.2f) != Black, c.CounterClockwiseShown);
}

// The mode names the winding that disappears, not the one that stays: D3DCULL_CW hides the left
// quad and D3DCULL_CCW the right one.
INSTANTIATE_TEST_SUITE_P(Modes, GlCullTest,
                         ::testing::Values(CullCase{"None", D3DCULL_NONE, true, true},
                                           CullCase{"Clockwise", D3DCULL_CW, false, true},
                                           CullCase{"CounterClockwise", D3DCULL_CCW, true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GlDeviceTest, DrawnBufferShowsExactlyTheTrianglesAsked) {
  SetLitScene(Light);
  std::vector<PatchVertex> vertices = Quad(-0.9f, -0.5f, -0.1f, 0.5f, 0.5f);
  const auto right = Quad(0.1f, -0.5f, 0.9f, 0.5f, 0.5f);
  vertices.insert(vertices.end(), right.begin(), right.end());
  const auto buffer = MakeBuffer(vertices);
  DrawFrame(buffer.get());
  RgbImage frame = ReadBack();
  EXPECT_TRUE(NearColour(AtClip(frame, -0.6f, -0.2f), LitColour, Tolerance));
  EXPECT_TRUE(NearColour(AtClip(frame, 0.4f, -0.2f), LitColour, Tolerance));

  // Triangle 1 alone is the left square's lower-right half; then the right square alone.
  ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  ASSERT_OK(device_->BeginScene());
  ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
  // Start vertex 3 with one primitive takes vertices 3 to 5, the second triangle of the first
  // quad. The start counts vertices, not triangles.
  ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1));
  ASSERT_OK(device_->EndScene());
  frame = ReadBack();
  EXPECT_TRUE(NearColour(AtClip(frame, -0.2f, -0.4f), LitColour, Tolerance));
  // The first of these points belongs to triangle 0 and the second to the right square. Both were
  // lit or covered in the full draw, so black shows that neither was drawn this time.
  EXPECT_EQ(AtClip(frame, -0.8f, 0.4f), Black);
  EXPECT_EQ(AtClip(frame, 0.4f, -0.2f), Black);

  // Refilled in place: the right square moves up out of the lower half.
  const auto moved = Quad(0.1f, 0.6f, 0.9f, 0.9f, 0.5f);
  // Offset and size are both in bytes and both equal six vertices, so only the right square is
  // overwritten.
  ASSERT_OK(FillVertexBuffer(buffer.get(), 6 * PatchVertexStride, 6 * PatchVertexStride, 0,
                             moved.data()));
  DrawFrame(buffer.get());
  frame = ReadBack();
  EXPECT_EQ(AtClip(frame, 0.4f, -0.2f), Black);
  EXPECT_TRUE(NearColour(AtClip(frame, 0.5f, 0.75f), LitColour, Tolerance));
}

TEST_F(GlDeviceTest, OverlayTextIsAmberInsideItsRectangleAndClippedToIt) {
  std::shared_ptr<ID3DXFont> font;
  ASSERT_OK(D3DXCreateFont(d3dx_.get(), device_.get(), TestFont(), font));
  SetLitScene(Light);
  const auto buffer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  const RECT rect{0, 40, 75, 55};

  // The same text over a wireframe, lit surface and over a solid one: identical, filled glyphs.
  RgbImage frames[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_OK(device_->SetRenderState(D3DRS_FILLMODE, i == 0 ? D3DFILL_WIREFRAME : D3DFILL_SOLID));
    ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    ASSERT_OK(device_->BeginScene());
    ASSERT_OK(
        D3DXDrawText(d3dx_.get(), font.get(), facts::OverlayArgb, "Triangles: 20402", rect, 0));
    ASSERT_OK(device_->EndScene());
    frames[i] = ReadBack();
  }
  SavePicture(frames[0], "gl_overlay_text");
  EXPECT_TRUE(frames[0].Pixels == frames[1].Pixels) << "text differs with the fill mode";
  const RgbImage& text = frames[0];
  EXPECT_TRUE(NearColour(Brightest(text, 0, 40, 75, 55), facts::OverlayRgb, Tolerance));
  EXPECT_GT(CountNonBlack(text, 0, 40, 75, 55), 60);
  // Nothing outside: the text is longer than 75 pixels and is cut at the right edge.
  EXPECT_EQ(CountNonBlack(text, 0, 0, TestWidth, 40), 0);
  EXPECT_EQ(CountNonBlack(text, 0, 55, TestWidth, TestHeight), 0);
  EXPECT_EQ(CountNonBlack(text, 75, 40, TestWidth, 55), 0);
  EXPECT_GT(CountNonBlack(text, 60, 40, 75, 55), 0);  // glyphs reach the clip edge

  // After the text the device draws the surface as it would have without it.
  ASSERT_OK(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME));
  DrawFrame(buffer.get());
  const RgbImage plain = ReadBack();
  ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  ASSERT_OK(device_->BeginScene());
  ASSERT_OK(
      D3DXDrawText(d3dx_.get(), font.get(), facts::OverlayArgb, "60fps", RECT{0, 0, 75, 15}, 0));
  ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
  ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
  ASSERT_OK(device_->EndScene());
  const RgbImage after = ReadBack();
  SavePicture(after, "gl_text_then_surface");
  for (int y = 20; y < TestHeight; ++y) {
    for (int x = 0; x < TestWidth; ++x) {
      ASSERT_EQ(after.At(x, y), plain.At(x, y)) << x << "," << y;
    }
  }
}

// The overlay's lines share one GL state, set by the first: each line still gets its own
// colour and rectangle, and whatever follows them (a clear, with or without a Present first)
// finds the recorded state again, the clear covering the whole buffer and its depth.
TEST_F(GlDeviceTest, TextLinesInTurnLeaveTheClearAndTheSurfaceAfterThemAsWithoutText) {
  std::shared_ptr<ID3DXFont> font;
  ASSERT_OK(D3DXCreateFont(d3dx_.get(), device_.get(), TestFont(), font));
  SetLitScene(Light);
  const auto nearer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.3f));
  const auto farther = MakeBuffer(Quad(-0.6f, -0.6f, 0.4f, 0.4f, 0.7f));
  DrawFrame(farther.get());
  const RgbImage plain = ReadBack();
  constexpr D3DCOLOR Cyan = 0xFF00FFFF;
  for (const bool presented : {false, true}) {
    ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    ASSERT_OK(device_->BeginScene());
    ASSERT_OK(device_->SetStreamSource(0, nearer.get(), PatchVertexStride));
    ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    ASSERT_OK(D3DXDrawText(d3dx_.get(), font.get(), facts::OverlayArgb, "Triangles: 20402",
                           RECT{0, 40, 150, 55}, 0));
    ASSERT_OK(D3DXDrawText(d3dx_.get(), font.get(), Cyan, "60fps", RECT{0, 0, 75, 15}, 0));
    ASSERT_OK(device_->EndScene());
    const RgbImage text = ReadBack();
    EXPECT_TRUE(NearColour(Brightest(text, 0, 40, 150, 55), facts::OverlayRgb, Tolerance));
    EXPECT_TRUE(NearColour(Brightest(text, 0, 0, 75, 15), 0x00FFFF, Tolerance)) << presented;
    if (presented) ASSERT_OK(device_->Present(nullptr, nullptr, nullptr, nullptr));
    // The farther quad shows only where the clear reached every pixel and its depth.
    DrawFrame(farther.get());
    const RgbImage after = ReadBack();
    SavePicture(after, presented ? "gl_text_present_clear" : "gl_text_clear");
    EXPECT_TRUE(after.Pixels == plain.Pixels) << "presented: " << presented;
  }
}

// Glyphs rendered ahead on the font's helper thread land in the atlas where text finds them:
// the overlay's lines, and a line with a glyph outside the set rendered ahead, come out pixel
// for pixel as from a font that renders every glyph on first use.
TEST_F(GlDeviceTest, TextFromGlyphsRenderedAheadMatchesTextFromGlyphsRenderedOnDemand) {
  const char* lines[] = {"60fps", "LOD: 0", "Triangles: 2", "Update Time: 250ms",
                         "{~} \xc3\xa9t\xc3\xa9 [|]"};
  RgbImage frames[2];
  for (int way = 0; way < 2; ++way) {
    // The font lives for one pass only, so the second pass cannot draw with glyphs held by the
    // first pass's font.
    std::shared_ptr<ID3DXFont> font;
    ASSERT_OK(way == 0 ? D3DXCreateFont(d3dx_.get(), device_.get(), TestFont(), font)
                       : CreateFontRenderingOnDemand(*device_, TestFont(), font));
    ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    ASSERT_OK(device_->BeginScene());
    for (int i = 0; i < 5; ++i) {
      // Each line gets a band of 15 rows, 20 apart. The fifth one covers rows 80 to 94, which is
      // the region counted after the loop.
      const RECT rect{0, 20 * i, 150, 20 * i + 15};
      ASSERT_OK(D3DXDrawText(d3dx_.get(), font.get(), facts::OverlayArgb, lines[i], rect, 0));
    }
    ASSERT_OK(device_->EndScene());
    frames[way] = ReadBack();
  }
  // Without this check, two frames that both lacked the line would still compare as equal.
  EXPECT_GT(CountNonBlack(frames[0], 0, 80, 150, 95), 30);  // the last line is drawn at all
  for (int y = 0; y < TestHeight; ++y) {
    for (int x = 0; x < TestWidth; ++x) {
      ASSERT_EQ(frames[0].At(x, y), frames[1].At(x, y)) << x << "," << y;
    }
  }
}

// A line is drawn from the picture the font keeps of it, with the glyphs that overlap one
// before them over it: over a lit surface, in two colours, cut by its rectangle on every side
// and by the back buffer's edges, with glyphs that reach into their neighbours' boxes, and a
// second time from the kept picture, it is the same pixels as drawn glyph by glyph.
TEST_F(GlDeviceTest, LinesFromTheirPicturesAreTheSamePixelsAsGlyphByGlyph) {
  struct Line {
    const char* Text;
    RECT Rect;
    D3DCOLOR Colour;
  };
  const Line lines[] = {
      {"2714fps", RECT{0, 0, 75, 15}, facts::OverlayArgb},
      {"LOD: 100", RECT{0, 20, 75, 35}, facts::OverlayArgb},
      {"Triangles: 20402", RECT{0, 40, 75, 55}, facts::OverlayArgb},     // cut at the right
      {"Update Time: 12ms", RECT{0, 60, 150, 68}, 0xFF00FFFF},           // cut through the middle
      {"fjord Tj yjy ffi //\\ VAW", RECT{-4, -6, 200, 9}, 0xFFFFFFFF},   // past two edges
      {"jiji fifj", RECT{300, 100, 340, 130}, 0xC0FF8040},               // cut on both sides
      {"two\nlines gjq", RECT{380, 280, 450, 330}, facts::OverlayArgb},  // past the corner
  };
  SetLitScene(Light);
  const auto buffer = MakeBuffer(Quad(-0.9f, -0.9f, 0.9f, 0.9f, 0.5f));
  RgbImage frames[3];
  std::shared_ptr<ID3DXFont> fonts[2];
  ASSERT_OK(CreateFontDrawingGlyphByGlyph(*device_, TestFont(), fonts[0]));
  ASSERT_OK(D3DXCreateFont(d3dx_.get(), device_.get(), TestFont(), fonts[1]));
  for (int way = 0; way < 3; ++way) {
    ID3DXFont* font = fonts[way == 0 ? 0 : 1].get();  // the last, from the kept pictures
    ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    ASSERT_OK(device_->BeginScene());
    ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
    ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    for (const Line& line : lines) {
      ASSERT_OK(D3DXDrawText(d3dx_.get(), font, line.Colour, line.Text, line.Rect, 0));
    }
    ASSERT_OK(device_->EndScene());
    frames[way] = ReadBack();
  }
  SavePicture(frames[1], "gl_line_pictures");
  EXPECT_GT(CountNonBlack(frames[0], 0, 60, 150, 68), 30);  // the cut line is drawn at all
  for (int way = 1; way < 3; ++way) {
    for (int y = 0; y < TestHeight; ++y) {
      for (int x = 0; x < TestWidth; ++x) {
        ASSERT_EQ(frames[way].At(x, y), frames[0].At(x, y)) << way << ": " << x << "," << y;
      }
    }
  }
}

// UTF-8 for the code points first to first + count - 1.
std::string Utf8Run(char32_t first, int count) {
  std::string out;
  for (char32_t c = first; c < first + static_cast<char32_t>(count); ++c) {
    // Code points below 0x800 take two bytes and the rest three: 0x100 becomes C4 80 and 0x800
    // becomes E0 A0 80. There is no one-byte or four-byte form, so the run must stay between 0x80
    // and 0xFFFF and clear of the surrogates.
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Thousands of distinct glyphs (missing ones drawn as the font's box) fill the atlas more than
// once, and so do hundreds of distinct lines kept as pictures; each time it starts afresh, and
// text after that is the same pixels as from a new font.
TEST_F(GlDeviceTest, TextAfterTheGlyphAtlasFilledUpIsTheSameAsFromANewFont) {
  const char* line = "Update Time: 250ms";
  const RECT rect{0, 60, 150, 75};
  RgbImage frames[3];
  for (int way = 0; way < 3; ++way) {
    std::shared_ptr<ID3DXFont> font;
    ASSERT_OK(D3DXCreateFont(d3dx_.get(), device_.get(), TestFont(), font));
    if (way == 1) {
      for (char32_t first = 0x100; first < 0x3100; first += 200) {
        ASSERT_OK(device_->BeginScene());
        ASSERT_OK(D3DXDrawText(d3dx_.get(), font.get(), facts::OverlayArgb, Utf8Run(first, 200),
                               RECT{0, 0, 150, 15}, 0));
        ASSERT_OK(device_->EndScene());
      }
    }
    if (way == 2) {
      // The line itself first, so that a picture of it kept past the atlas's new start shows.
      ASSERT_OK(device_->BeginScene());
      ASSERT_OK(D3DXDrawText(d3dx_.get(), font.get(), facts::OverlayArgb, line, rect, 0));
      for (int i = 0; i < 1500; ++i) {
        const std::string text =
            (i % 2 == 0 ? "Line " : "A longer line of text, number ") + std::to_string(i * 7919);
        ASSERT_OK(D3DXDrawText(d3dx_.get(), font.get(), facts::OverlayArgb, text,
                               RECT{0, 0, 400, 15}, 0));
      }
      ASSERT_OK(device_->EndScene());
    }
    ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    ASSERT_OK(device_->BeginScene());
    ASSERT_OK(D3DXDrawText(d3dx_.get(), font.get(), facts::OverlayArgb, line, rect, 0));
    ASSERT_OK(device_->EndScene());
    frames[way] = ReadBack();
  }
  EXPECT_GT(CountNonBlack(frames[0], 0, 60, 150, 75), 60);
  for (int way = 1; way < 3; ++way) {
    for (int y = 0; y < TestHeight; ++y) {
      for (int x = 0; x < TestWidth; ++x) {
        ASSERT_EQ(frames[way].At(x, y), frames[0].At(x, y)) << way << ": " << x << "," << y;
      }
    }
  }
}

TEST_F(GlDeviceTest, FullFrameLooksRightOnScreen) {
  // Everything at once, presented, for a person to look at.
  std::shared_ptr<ID3DXFont> font;
  ASSERT_OK(D3DXCreateFont(d3dx_.get(), device_.get(), TestFont(), font));
  SetLitScene(Light);
  ASSERT_OK(device_->SetRenderState(D3DRS_AMBIENT, D3DColorRGB(40, 40, 40)));
  D3DMATERIAL8 material{};
  material.Ambient = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  material.Diffuse = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  ASSERT_OK(device_->SetMaterial(material));
  std::vector<std::uint8_t> checker;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint8_t v = ((x + y) % 2) != 0 ? 255 : 60;
      checker.insert(checker.end(), {v, v, 255, 255});
    }
  }
  std::shared_ptr<IDirect3DTexture8> texture;
  ASSERT_OK(CreateTextureFromImage(*device_, TextureImage{8, 8, checker}, texture));
  ASSERT_OK(device_->SetTexture(0, texture.get()));
  ASSERT_OK(device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR));
  ASSERT_OK(device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR));
  const auto buffer = MakeBuffer(Quad(-0.6f, -0.7f, 0.6f, 0.5f, 0.5f));
  ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  ASSERT_OK(device_->BeginScene());
  ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
  ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
  const char* lines[] = {"60fps", "LOD: 0", "Triangles: 2", "Update Time: 250ms"};
  const RECT rects[] = {{0, 0, 75, 15}, {0, 20, 75, 35}, {0, 40, 150, 55}, {0, 60, 150, 75}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_OK(D3DXDrawText(d3dx_.get(), font.get(), facts::OverlayArgb, lines[i], rects[i], 0));
  }
  ASSERT_OK(device_->EndScene());
  const RgbImage frame = ReadBack();
  SavePicture(frame, "gl_full_frame");
  ASSERT_OK(device_->Present(nullptr, nullptr, nullptr, nullptr));
  EXPECT_GT(CountNonBlack(frame, 0, 60, 150, 75), 60);
  EXPECT_NE(AtClip(frame, 0.0f, -0.1f), Black);
}

}  // namespace hillmesh
