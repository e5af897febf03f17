// The OpenGL device's branches that change pixels in ways the drawing tests do not reach: a
// list long enough to be drawn in several slices, solid and wireframe, against the same
// triangles drawn in calls short enough for one slice; and a clear restricted to rectangles.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backends/gl/gl_test_device.h"

namespace hillmesh {

namespace {

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Red = 0xFF0000;

// The triangles of a level-100 frame: 101 x 101 cells over clip space from -0.95 to 0.95,
// two triangles per cell. As in the program's own lists, a grid point has the same bytes in
// every triangle that uses it, so each edge is drawn once and a line left out shows; its normal
// varies from point to point so that a triangle drawn out of place changes the shade there.
std::vector<PatchVertex> LevelHundredGrid() {
  constexpr int Cells = 101;
  constexpr float Low = -0.95f;
  constexpr float Step = 1.9f / Cells;
  std::vector<PatchVertex> vertices;
  vertices.reserve(static_cast<std::size_t>(Cells) * Cells * 6);
  const auto point = [&](int column, int row) {
    const Vec3 n{static_cast<float>(column % 7) * 0.15f, static_cast<float>(row % 5) * 0.1f, -1.0f};
    return PatchVertex{Low + Step * static_cast<float>(column),
                       Low + Step * static_cast<float>(row),
                       0.5f,
                       n,
                       0.0f,
                       0.0f};
  };
  for (int row = 0; row < Cells; ++row) {
    for (int column = 0; column < Cells; ++column) {
      for (const auto& [c, r] :
           {std::pair{column, row + 1}, std::pair{column + 1, row + 1}, std::pair{column, row},
            std::pair{column + 1, row + 1}, std::pair{column + 1, row}, std::pair{column, row}}) {
        vertices.push_back(point(c, r));
      }
    }
  }
  return vertices;
}

int DifferingPixels(const RgbImage& a, const RgbImage& b) {
  if (a.Width != b.Width || a.Height != b.Height) return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.Pixels.size(); ++i) count += a.Pixels[i] != b.Pixels[i] ? 1 : 0;
  return count;
}

class GlSlicesTest : public GlDeviceTest, public ::testing::WithParamInterface<DWORD> {};

TEST_P(GlSlicesTest, ALongListLooksLikeTheSameTrianglesInShortCalls) {
  SetLitScene(ColorValue{0.5f, 0.25f, 1.0f, 1.0f});
  ASSERT_OK(device_->SetRenderState(D3DRS_FILLMODE, GetParam()));
  const std::vector<PatchVertex> vertices = LevelHundredGrid();
  const auto triangles = static_cast<UINT>(vertices.size() / 3);
  ASSERT_EQ(triangles, 20402u);  // more than five of the polygon-mode slices of 4096
  const auto buffer = MakeBuffer(vertices);
  ASSERT_NE(buffer, nullptr);

  DrawFrame(buffer.get());  // one call
  const RgbImage sliced = ReadBack();

  ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  ASSERT_OK(device_->BeginScene());
  ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
  constexpr UINT Short = 1000;  // well inside one slice
  for (UINT first = 0; first < triangles; first += Short) {
    ASSERT_OK(
        device_->DrawPrimitive(D3DPT_TRIANGLELIST, 3 * first, std::min(Short, triangles - first)));
  }
  ASSERT_OK(device_->EndScene());
  const RgbImage inShortCalls = ReadBack();

  EXPECT_EQ(DifferingPixels(sliced, inShortCalls), 0);
  if (GetParam() == D3DFILL_SOLID) {
    // The grid covers its square without a gap, the last slice's rows at the top included.
    int gaps = 0;
    for (int y = 20; y < TestHeight - 20; ++y) {
      for (int x = 20; x < TestWidth - 20; ++x) gaps += sliced.At(x, y) == Black ? 1 : 0;
    }
    EXPECT_EQ(gaps, 0);
  }
  if (HasFailure()) {
    SavePicture(sliced, "gl_sliced");
    SavePicture(inShortCalls, "gl_short_calls");
  }
}

INSTANTIATE_TEST_SUITE_P(FillModes, GlSlicesTest,
                         ::testing::Values(DWORD{D3DFILL_SOLID}, DWORD{D3DFILL_WIREFRAME}),
                         [](const auto& info) {
                           return std::string(info.param == D3DFILL_SOLID ? "Solid" : "Wireframe");
                         });

// Rectangles are in back-buffer pixels from the top left, the right and bottom edges outside;
// one that reaches past the buffer is cut at its edge.
TEST_F(GlDeviceTest, ClearWithRectanglesFillsOnlyThem) {
  ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  const D3DRECT rects[] = {{10, 20, 110, 70}, {350, 250, 450, 350}};
  ASSERT_OK(device_->Clear(2, rects, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0));
  const RgbImage image = ReadBack();
  ASSERT_EQ(image.Width, TestWidth);
  ASSERT_EQ(image.Height, TestHeight);
  int red = 0;
  for (const std::uint32_t p : image.Pixels) red += p == Red ? 1 : 0;
  EXPECT_EQ(red, 100 * 50 + 50 * 50);
  EXPECT_EQ(image.At(10, 20), Red);
  EXPECT_EQ(image.At(109, 69), Red);
  EXPECT_EQ(image.At(9, 20), Black);
  EXPECT_EQ(image.At(10, 19), Black);
  EXPECT_EQ(image.At(110, 69), Black);
  EXPECT_EQ(image.At(109, 70), Black);
  EXPECT_EQ(image.At(350, 250), Red);
  EXPECT_EQ(image.At(399, 299), Red);
  EXPECT_EQ(image.At(349, 299), Black);
  if (HasFailure()) SavePicture(image, "gl_clear_rects");
}

}  // namespace

}  // namespace hillmesh
