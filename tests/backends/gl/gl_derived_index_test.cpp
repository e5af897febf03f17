// The indices the OpenGL device derives from a buffer's bytes, against drawing the buffer
// straight. Wireframe with each edge once against polygon-mode lines (every shared edge twice):
// the same pixels and colours under lighting and texture, except at line ends. Solid from the
// index over distinct vertices: the very same pixels. Both follow the buffer's bytes when the
// buffer is filled again.
//
// Tolerance: a line leaves out its last pixel (the rasteriser's end-point rule). Polygon mode
// walks a shared edge twice in opposite directions and so lights both end pixels; drawn once,
// one end pixel is left to the vertex's other edges, and which of two lines meeting at equal
// depth there wins can differ, one or two pixel steps from the vertex. So a pixel may differ
// only within 2.5 pixels of a vertex on screen (two diagonal steps are 2.8; seen: up to 2.3);
// anywhere else the two pictures must agree to 6 in the sum of red, green and blue.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "backends/gl/gl_context.h"
#include "backends/gl/gl_test_device.h"
#include "backends/gl/gl_test_hooks.h"
#include "platform/d3dx_math.h"

namespace hillmesh {

namespace {
// `cells` x `cells` cells of a wavy height field over the unit square, two triangles a cell.
std::vector<PatchVertex> WavyGrid(int cells) {
  const auto at = [cells](int a, int b) {
    const float u = static_cast<float>(a) / static_cast<float>(cells);
    const float v = static_cast<float>(b) / static_cast<float>(cells);
    const float y = 0.3f * std::sin(6.0f * u) * std::cos(5.0f * v);
    const float nx = -1.8f * std::cos(6.0f * u) * std::cos(5.0f * v);
    const float nz = 1.5f * std::sin(6.0f * u) * std::sin(5.0f * v);
    const float length = std::sqrt(nx * nx + 1.0f + nz * nz);
    return PatchVertex{u, y, v, Vec3{nx / length, 1.0f / length, nz / length}, u, v};
  };
  std::vector<PatchVertex> out;
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      for (const auto& [a, b] :
           {std::pair{i, j}, {i + 1, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}) {
        out.push_back(at(a, b));
      }
    }
  }
  return out;
}

// `list` repeated and cut to `size` vertices: a list of another level in a buffer of this size.
std::vector<PatchVertex> RepeatedTo(const std::vector<PatchVertex>& list, std::size_t size) {
  std::vector<PatchVertex> out;
  while (out.size() < size) out.push_back(list[out.size() % list.size()]);
  return out;
}

struct Comparison {
  int Lit = 0;           // pixels lit in either picture
  int Differing = 0;     // pixels that differ by more than the tolerance
  int AwayFromEnds = 0;  // of those, more than 2.5 pixels from every vertex on screen
};

class GlWireframeTest : public GlDeviceTest {
 protected:
  // The viewer's camera over the patch: stretched to 50 x 10 x 50 and centred, seen from
  // (-50, 90, -50), lit by a coloured light with no ambient, so that colours vary over it.
  void SetScene() {
    SetLitScene(ColorValue{0.9f, 0.6f, 1.0f, 1.0f});
    D3DMATRIX scale;
    D3DMATRIX move;
    D3DXMatrixTranslation(move, -0.5f, 0.0f, -0.5f);
    D3DXMatrixScaling(scale, 50.0f, 10.0f, 50.0f);
    D3DXMatrixMultiply(world_, move, scale);
    D3DXMatrixLookAtLH(view_, Vec3{-50, 90, -50}, Vec3{5, 0, 5}, Vec3{0, 1, 0});
    D3DXMatrixPerspectiveFovLH(projection_, 1.0471966f, 1.0f, 0.1f, 500.0f);
    ASSERT_OK(device_->SetTransform(D3DTS_WORLD, world_));
    ASSERT_OK(device_->SetTransform(D3DTS_VIEW, view_));
    ASSERT_OK(device_->SetTransform(D3DTS_PROJECTION, projection_));
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = Vec3{-15.0f, -10.0f, -15.0f};
    // Bright: the unnormalised normals come out of the 50 x 10 x 50 stretch short.
    light.Diffuse = ColorValue{6.0f, 4.0f, 7.0f, 1.0f};
    ASSERT_OK(device_->SetLight(0, light));
    ASSERT_OK(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME));
  }

  // `triangles` triangles from vertex `start`, wireframe or solid, through the derived indices
  // (true) or straight from the buffer (false).
  RgbImage DrawPart(IDirect3DVertexBuffer8* buffer, bool derived, UINT start, UINT triangles) {
    SetGlEdgesOnce(*device_, derived);
    SetGlSharedVertices(*device_, derived);
    EXPECT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    EXPECT_OK(device_->BeginScene());
    EXPECT_OK(device_->SetStreamSource(0, buffer, PatchVertexStride));
    EXPECT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, start, triangles));
    EXPECT_OK(device_->EndScene());
    return ReadBack();
  }

  // Straight (false): polygon-mode lines from the buffer's own corners.
  RgbImage Draw(IDirect3DVertexBuffer8* buffer, bool edgesOnce) {
    SetGlEdgesOnce(*device_, edgesOnce);
    SetGlSharedVertices(*device_, edgesOnce);
    DrawFrame(buffer);
    return ReadBack();
  }

  // Where each vertex lands on screen, in pixels.
  std::vector<std::pair<float, float>> OnScreen(const std::vector<PatchVertex>& vertices) const {
    D3DMATRIX all;
    D3DXMatrixMultiply(all, world_, view_);
    D3DXMatrixMultiply(all, all, projection_);
    std::vector<std::pair<float, float>> out;
    for (const PatchVertex& v : vertices) {
      float clip[4];
      for (int c = 0; c < 4; ++c) {
        clip[c] = v.X * all.m[0][c] + v.Y * all.m[1][c] + v.Z * all.m[2][c] + all.m[3][c];
      }
      out.emplace_back((clip[0] / clip[3] + 1.0f) * 0.5f * TestWidth,
                       (1.0f - clip[1] / clip[3]) * 0.5f * TestHeight);
    }
    return out;
  }

  // Solid, from the index over distinct vertices or from the buffer's own corners.
  RgbImage DrawSolid(IDirect3DVertexBuffer8* buffer, bool shared) {
    EXPECT_OK(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID));
    SetGlSharedVertices(*device_, shared);
    DrawFrame(buffer);
    return ReadBack();
  }

  static Comparison Compare(const RgbImage& a, const RgbImage& b,
                            const std::vector<std::pair<float, float>>& ends) {
    // Pixels within 2.5 of a vertex, marked once.
    std::vector<bool> nearEnd(static_cast<std::size_t>(a.Width) * a.Height, false);
    for (const auto& [x, y] : ends) {
      for (int py = static_cast<int>(y - 3); py <= static_cast<int>(y + 3); ++py) {
        for (int px = static_cast<int>(x - 3); px <= static_cast<int>(x + 3); ++px) {
          if (px < 0 || py < 0 || px >= a.Width || py >= a.Height) continue;
          const float dx = static_cast<float>(px) + 0.5f - x;
          const float dy = static_cast<float>(py) + 0.5f - y;
          if (dx * dx + dy * dy <= 2.5f * 2.5f)
            nearEnd[static_cast<std::size_t>(py) * a.Width + px] = true;
        }
      }
    }
    Comparison c;
    for (int y = 0; y < a.Height; ++y) {
      for (int x = 0; x < a.Width; ++x) {
        const std::uint32_t p = a.At(x, y);
        const std::uint32_t q = b.At(x, y);
        if (p == 0 && q == 0) continue;
        ++c.Lit;
        int sum = 0;
        for (int shift : {16, 8, 0}) {
          sum += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                          static_cast<int>((q >> shift) & 0xFF));
        }
        if (sum <= 6) continue;
        ++c.Differing;
        if (!nearEnd[static_cast<std::size_t>(y) * a.Width + x]) ++c.AwayFromEnds;
      }
    }
    return c;
  }

  D3DMATRIX world_{};
  D3DMATRIX view_{};
  D3DMATRIX projection_{};
};
}  // namespace

TEST_F(GlWireframeTest, EachEdgeOnceLightsThePixelsOfPolygonModeInTheirColours) {
  SetScene();
  const std::vector<PatchVertex> level100 = WavyGrid(101);  // 20,402 triangles
  const auto buffer = MakeBuffer(level100);
  ASSERT_NE(buffer, nullptr);
  // Texels of four colours in a 4 x 4 check, modulating the lit colour.
  TextureImage check{4, 4, {}};
  for (int k = 0; k < 16; ++k) {
    const bool odd = ((k % 4) + (k / 4)) % 2 != 0;
    check.Rgba.insert(check.Rgba.end(), {static_cast<std::uint8_t>(odd ? 255 : 80),
                                         static_cast<std::uint8_t>(odd ? 120 : 255),
                                         static_cast<std::uint8_t>(k * 16), 255});
  }
  std::shared_ptr<IDirect3DTexture8> texture;
  ASSERT_OK(CreateTextureFromImage(*device_, check, texture));
  const auto ends = OnScreen(level100);
  for (const bool textured : {false, true}) {
    SCOPED_TRACE(textured ? "textured" : "untextured");
    ASSERT_OK(device_->SetTexture(0, textured ? texture.get() : nullptr));
    const RgbImage once = Draw(buffer.get(), true);
    const RgbImage twice = Draw(buffer.get(), false);
    if (textured) {
      SavePicture(once, "gl_wireframe_edges_once");
      SavePicture(twice, "gl_wireframe_polygon_mode");
    }
    const Comparison c = Compare(once, twice, ends);
    EXPECT_GT(c.Lit, 10000);  // the mesh covers much of the window
    EXPECT_EQ(c.AwayFromEnds, 0) << c.Differing << " of " << c.Lit << " lit pixels differ";
    EXPECT_LT(c.Differing, c.Lit / 100);
  }
}

TEST_F(GlWireframeTest, TheEdgeIndexFollowsANewFillAtAnotherLevel) {
  SetScene();
  // A buffer of the level-40 list (41 x 41 cells). Refilled with the 21 x 21 cells of level 20,
  // repeated to the same length: the same triangles again add no edge, so the picture is the
  // level-20 mesh, while an index kept from the first fill would connect other vertices.
  const std::vector<PatchVertex> level40 = WavyGrid(41);
  const std::vector<PatchVertex> level20 = WavyGrid(21);
  const std::vector<PatchVertex> refill = RepeatedTo(level20, level40.size());
  const auto buffer = MakeBuffer(level40);
  ASSERT_NE(buffer, nullptr);

  const RgbImage first = Draw(buffer.get(), true);
  const Comparison before = Compare(first, Draw(buffer.get(), false), OnScreen(level40));
  EXPECT_EQ(before.AwayFromEnds, 0);

  ASSERT_OK(FillVertexBuffer(buffer.get(), 0, buffer->Length(), 0, refill.data()));
  const RgbImage second = Draw(buffer.get(), true);
  const Comparison after = Compare(second, Draw(buffer.get(), false), OnScreen(level20));
  EXPECT_EQ(after.AwayFromEnds, 0) << after.Differing << " of " << after.Lit << " differ";
  // And it is another picture: the coarser mesh lights fewer pixels.
  const Comparison change = Compare(first, second, {});
  EXPECT_GT(change.Differing, change.Lit / 4);
}

// The same vertex bytes light to the same colour wherever they are fetched from, and the
// triangles come in the same order: not one pixel may differ.
TEST_F(GlWireframeTest, SolidFromDistinctVerticesDrawsThePixelsOfTheBufferStraight) {
  SetScene();
  const std::vector<PatchVertex> level100 = WavyGrid(101);
  const auto buffer = MakeBuffer(level100);
  ASSERT_NE(buffer, nullptr);
  TextureImage check{2, 2, {255, 60, 0, 255, 40, 255, 90, 255, 0, 80, 255, 255, 200, 200, 30, 255}};
  std::shared_ptr<IDirect3DTexture8> texture;
  ASSERT_OK(CreateTextureFromImage(*device_, check, texture));
  for (const bool textured : {false, true}) {
    SCOPED_TRACE(textured ? "textured" : "untextured");
    ASSERT_OK(device_->SetTexture(0, textured ? texture.get() : nullptr));
    const RgbImage shared = DrawSolid(buffer.get(), true);
    const RgbImage straight = DrawSolid(buffer.get(), false);
    const Comparison c = Compare(shared, straight, {});
    EXPECT_GT(c.Lit, 10000);  // the surface covers much of the window
    EXPECT_EQ(c.Differing, 0) << " of " << c.Lit << " lit pixels";
    if (HasFailure()) {
      SavePicture(shared, "gl_solid_shared");
      SavePicture(straight, "gl_solid_straight");
    }
  }
}

// Refilled with the level-20 triangles repeated, an index kept from the level-40 fill would
// draw level-40 corners from level-20 bytes.
TEST_F(GlWireframeTest, TheTriangleIndexFollowsANewFill) {
  SetScene();
  const std::vector<PatchVertex> level40 = WavyGrid(41);
  const std::vector<PatchVertex> level20 = WavyGrid(21);
  const std::vector<PatchVertex> refill = RepeatedTo(level20, level40.size());
  const auto buffer = MakeBuffer(level40);
  ASSERT_NE(buffer, nullptr);
  const RgbImage first = DrawSolid(buffer.get(), true);
  ASSERT_OK(FillVertexBuffer(buffer.get(), 0, buffer->Length(), 0, refill.data()));
  const RgbImage shared = DrawSolid(buffer.get(), true);
  const Comparison c = Compare(shared, DrawSolid(buffer.get(), false), {});
  EXPECT_EQ(c.Differing, 0) << " of " << c.Lit << " lit pixels";
  const Comparison change = Compare(first, shared, {});
  EXPECT_GT(change.Differing, 0);  // the coarser facets shade the surface otherwise
}

// The indices are derived for the triangles a draw asks for, not for the buffer: after a draw
// of the whole buffer, a draw of its first half, then one of its second half (as many
// triangles, another start vertex), then a slice from the middle, each through the derived
// indices lights what the straight path lights for the same triangles.
TEST_F(GlWireframeTest, TheDerivedIndicesFollowTheTrianglesEachDrawAsks) {
  SetScene();
  const std::vector<PatchVertex> level20 = WavyGrid(21);  // 882 triangles
  const auto buffer = MakeBuffer(level20);
  ASSERT_NE(buffer, nullptr);
  struct Range {
    const char* Name;
    UINT Start;  // vertex
    UINT Triangles;
  };
  const Range ranges[] = {{"whole", 0, 882},
                          {"first half", 0, 441},
                          {"second half", 3 * 441, 441},
                          {"middle", 3 * 300, 150}};
  for (const DWORD fill : {DWORD{D3DFILL_WIREFRAME}, DWORD{D3DFILL_SOLID}}) {
    ASSERT_OK(device_->SetRenderState(D3DRS_FILLMODE, fill));
    RgbImage firstHalf;
    for (const Range& r : ranges) {
      SCOPED_TRACE(std::string(r.Name) + (fill == D3DFILL_SOLID ? ", solid" : ", wireframe"));
      const RgbImage derived = DrawPart(buffer.get(), true, r.Start, r.Triangles);
      const RgbImage straight = DrawPart(buffer.get(), false, r.Start, r.Triangles);
      const std::vector<PatchVertex> drawn(level20.begin() + r.Start,
                                           level20.begin() + r.Start + 3 * r.Triangles);
      const Comparison c = Compare(derived, straight, OnScreen(drawn));
      EXPECT_GT(c.Lit, 500);
      if (fill == D3DFILL_SOLID) {
        EXPECT_EQ(c.Differing, 0) << " of " << c.Lit << " lit pixels";
      } else {
        EXPECT_EQ(c.AwayFromEnds, 0) << c.Differing << " of " << c.Lit << " lit pixels differ";
      }
      if (r.Start == 0 && r.Triangles == 441) firstHalf = derived;
      if (r.Start == 3 * 441) {
        const Comparison halves = Compare(firstHalf, derived, {});
        EXPECT_GT(halves.Differing, halves.Lit / 2) << "the two halves lie apart";
      }
    }
  }
}

// With culling on, a wireframe shows the edges of the triangles that face the way the cull
// mode keeps, and of no other: a quad of the culled winding lights no pixel, drawn through the
// edge index or as polygon-mode lines.
TEST_F(GlDeviceTest, AWireframeQuadOfTheCulledWindingLightsNoPixel) {
  SetLitScene(ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
  ASSERT_OK(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME));
  std::vector<PatchVertex> vertices = Quad(-0.9f, -0.5f, -0.1f, 0.5f, 0.5f, true);
  const auto ccw = Quad(0.1f, -0.5f, 0.9f, 0.5f, 0.5f, false);
  vertices.insert(vertices.end(), ccw.begin(), ccw.end());
  const auto buffer = MakeBuffer(vertices);
  ASSERT_NE(buffer, nullptr);
  // Lit pixels in the left and the right half of the window.
  const auto litHalves = [](const RgbImage& image) {
    std::pair<int, int> lit{0, 0};
    for (int y = 0; y < image.Height; ++y) {
      for (int x = 0; x < image.Width; ++x) {
        if (image.At(x, y) == 0) continue;
        (x < image.Width / 2 ? lit.first : lit.second) += 1;
      }
    }
    return lit;
  };
  struct Case {
    const char* Name;
    DWORD Mode;
    bool LeftShown;   // the clockwise quad
    bool RightShown;  // the counter-clockwise quad
  };
  const Case cases[] = {{"none", D3DCULL_NONE, true, true},
                        {"clockwise", D3DCULL_CW, false, true},
                        {"counter-clockwise", D3DCULL_CCW, true, false}};
  for (const Case& c : cases) {
    ASSERT_OK(device_->SetRenderState(D3DRS_CULLMODE, c.Mode));
    for (const bool edgesOnce : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (edgesOnce ? ", each edge once" : ", polygon mode"));
      SetGlEdgesOnce(*device_, edgesOnce);
      DrawFrame(buffer.get());
      const auto [left, right] = litHalves(ReadBack());
      // A quad's outline and diagonal light hundreds of pixels.
      EXPECT_EQ(left > 300, c.LeftShown) << left << " pixels lit on the left";
      EXPECT_EQ(right > 300, c.RightShown) << right << " pixels lit on the right";
      if (!c.LeftShown) {
        EXPECT_EQ(left, 0);
      }
      if (!c.RightShown) {
        EXPECT_EQ(right, 0);
      }
    }
  }
}

}  // namespace hillmesh

namespace hillmesh {

// The way of drawing a wireframe list that a test chooses is the way drawn, as GL counts the
// primitives: each distinct edge of a quad's two triangles once, as 5 lines, or the two
// triangles in polygon mode (which GL counts as 2 triangles or as their 6 edges).
TEST_F(GlDeviceTest, TheChosenWayOfDrawingAWireframeIsTheWayDrawn) {
  SetLitScene(ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
  ASSERT_OK(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME));
  const auto buffer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  ASSERT_NE(buffer, nullptr);
  for (const bool edgesOnce : {true, false}) {
    SCOPED_TRACE(edgesOnce ? "each edge once" : "polygon mode");
    SetGlEdgesOnce(*device_, edgesOnce);
    ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    GLuint query = 0;
    glGenQueries(1, &query);  // on the device's context, current since the Clear
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    ASSERT_OK(device_->BeginScene());
    ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
    ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    ASSERT_OK(device_->EndScene());
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    if (edgesOnce) {
      EXPECT_EQ(primitives, 5u);
    } else {
      EXPECT_TRUE(primitives == 2u || primitives == 6u) << primitives;
    }
  }
}

}  // namespace hillmesh
