// The OpenGL device's branches that change pixels in ways the drawing tests do not reach: a
// list long enough to be drawn in several slices, solid and wireframe, against the same
// triangles drawn in calls short enough for one slice; and a clear restricted to rectangles.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backends/gl/gl_test_device.h"

namespace {

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Red = 0xFF0000;

// The triangles of a level-100 frame: 101 x 101 cells over clip space from -0.95 to 0.95,
// two triangles per cell, each with a normal of its own so that a triangle drawn out of place
// or not at all changes the shade there.
std::vector<PatchVertex> LevelHundredGrid() {
  constexpr int Cells = 101;
  constexpr float Low = -0.95f;
  constexpr float Step = 1.9f / Cells;
  std::vector<PatchVertex> vertices;
  vertices.reserve(static_cast<std::size_t>(Cells) * Cells * 6);
  int triangle = 0;
  const auto add = [&](float x0, float y0, float x1, float y1, float x2, float y2) {
    const float tilt = static_cast<float>(triangle % 7) * 0.15f;
    const Vec3 n{tilt, static_cast<float>(triangle % 5) * 0.1f, -1.0f};
    ++triangle;
    for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}, std::pair{x2, y2}}) {
      vertices.push_back(PatchVertex{x, y, 0.5f, n, 0.0f, 0.0f});
    }
  };
  for (int row = 0; row < Cells; ++row) {
    for (int column = 0; column < Cells; ++column) {
      const float x0 = Low + Step * static_cast<float>(column);
      const float y0 = Low + Step * static_cast<float>(row);
      const float x1 = x0 + Step;
      const float y1 = y0 + Step;
      add(x0, y1, x1, y1, x0, y0);
      add(x1, y1, x1, y0, x0, y0);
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
  ASSERT_EQ(triangles, 20402u);  // five slices of at most 4096
  const auto buffer = MakeBuffer(vertices);
  ASSERT_NE(buffer, nullptr);

  DrawFrame(buffer.get());  // one call
  const RgbImage sliced = ReadBack();

  ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  ASSERT_OK(device_->BeginScene());
  ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
  constexpr UINT Short = 1000;  // well inside one slice
  for (UINT first = 0; first < triangles; first += Short) {
    ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 3 * first,
                                     std::min(Short, triangles - first)));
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
