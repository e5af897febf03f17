// A real OpenGL device on a 400 x 300 SDL window (through its GL surface) for the backend's
// tests, with helpers to build vertex buffers and to read the back buffer. It sets no device
// state of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/sdl_gl_surface.h"
#include "platform/d3d8.h"
#include "support/rgb_image.h"
#include "records/patch_vertex.h"

struct SDL_Window;

namespace hillmesh {

inline constexpr int TestWidth = 400;   // pixels
inline constexpr int TestHeight = 300;  // pixels

class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A square facing the viewer (normal towards -z) from clip-space (x0, y0) to (x1, y1) at
  // depth z, texture v = 0 along its top edge; `clockwise` picks the winding on screen.
  static std::vector<PatchVertex> Quad(float x0, float y0, float x1, float y1, float z,
                                       bool clockwise = true);
  std::shared_ptr<IDirect3DVertexBuffer8> MakeBuffer(const std::vector<PatchVertex>& vertices);
  // Lighting on with one white-ish directional light travelling into the screen, depth test,
  // no culling, solid fill, identity transforms, white diffuse material, no ambient.
  void SetLitScene(ColorValue lightDiffuse);
  // Clear, draw `buffer` (all of it) inside one scene; no Present.
  void DrawFrame(IDirect3DVertexBuffer8* buffer);
  RgbImage ReadBack();
  // Pixel at clip-space (x, y).
  static std::uint32_t AtClip(const RgbImage& image, float x, float y);
  // A picture to look at: written into the tests' work folder when the test ends, if it has
  // failed or HILLMESH_SAVE_PICTURES is set (to anything but 0), as `name`.png.
  void SavePicture(const RgbImage& image, const std::string& name);

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlGlSurface> surface_;  // the device's window, passed as its HWND
  std::shared_ptr<IDirectX8> directX_;
  std::shared_ptr<IDirect3D8> direct3D_;
  std::shared_ptr<ID3DX8> d3dx_;
  std::shared_ptr<IDirect3DDevice8> device_;

 private:
  std::vector<std::pair<std::string, RgbImage>> pictures_;
};

#define EXPECT_OK(call)                                                     \
  do {                                                                      \
    const Result result_ = (call);                                          \
    EXPECT_FALSE(result_.Failed()) << #call << ": " << result_.Description; \
  } while (0)
#define ASSERT_OK(call)                                                     \
  do {                                                                      \
    const Result result_ = (call);                                          \
    ASSERT_FALSE(result_.Failed()) << #call << ": " << result_.Description; \
  } while (0)

}  // namespace hillmesh
