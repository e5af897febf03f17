// The window, device and helpers shared by the OpenGL backend's tests.
#include "backends/gl/gl_test_device.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "backends/gl/gl_direct3d.h"
#include "backends/gl/gl_test_hooks.h"
#include "backends/sdl/sdl_gl_surface.h"
#include "platform/d3dx_math.h"
#include "support/png_writer.h"

namespace hillmesh {

// Gives each test its own SDL window with a device on it, and takes both down afterwards. SetUp
// goes from the window to the surface, the Direct3D interfaces and the device; a failed step ends
// it and leaves the later members null, which TearDown allows for. A drawing test can go through
// SetLitScene, MakeBuffer and DrawFrame, after which ReadBack turns the back buffer into an
// RgbImage. Pictures given to SavePicture wait in pictures_ until TearDown knows whether the test
// failed.
void GlDeviceTest::SetUp() {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // SDL reads the OpenGL attributes as it creates a window, so they have to be asked for before
  // that.
  AskForTheDevicesOpenGl();
  window_ = SDL_CreateWindow("hillmesh gl test", 40, 40, TestWidth, TestHeight, SDL_WINDOW_OPENGL);
  ASSERT_NE(window_, nullptr) << SDL_GetError();
  surface_ = std::make_unique<SdlGlSurface>(window_);
  ASSERT_OK(CreateOpenGLDirectXOnWindow(*surface_, surface_.get(), directX_));
  ASSERT_OK(directX_->Direct3DCreate8(direct3D_));
  ASSERT_OK(directX_->CreateD3DX(d3dx_));
  D3DDISPLAYMODE mode{};
  ASSERT_OK(direct3D_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode));
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY;
  parameters.BackBufferFormat = mode.Format;
  parameters.hDeviceWindow = surface_.get();
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  parameters.EnableAutoDepthStencil = 1;
  parameters.BackBufferCount = 1;
  parameters.BackBufferWidth = TestWidth;
  parameters.BackBufferHeight = TestHeight;
  ASSERT_OK(direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, surface_.get(),
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, device_));
}

void GlDeviceTest::TearDown() {
  const char* asked = std::getenv("HILLMESH_SAVE_PICTURES");
  // The null check comes first because std::string cannot be built from a null pointer; an empty
  // value counts as not set, like 0.
  if (HasFailure() || (asked != nullptr && std::string(asked) != "0" && *asked != '\0')) {
    const std::filesystem::path folder = HILLMESH_TEST_WORK_DIR;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    for (const auto& [name, image] : pictures_) {
      std::string error;
      const std::string path = (folder / (name + ".png")).string();
      // EXPECT rather than ASSERT: returning here would skip the release of the device and window
      // below.
      EXPECT_TRUE(SavePng(image, path, error)) << error;
      std::cout << "picture: " << path << "\n";
    }
  }
  pictures_.clear();
  // The device goes before the objects it was made from, and the surface before the window whose
  // pointer it was given.
  device_.reset();
  d3dx_.reset();
  direct3D_.reset();
  directX_.reset();
  surface_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

std::vector<PatchVertex> GlDeviceTest::Quad(float x0, float y0, float x1, float y1, float z,
                                            bool clockwise) {
  const Vec3 n{0.0f, 0.0f, -1.0f};
  // Corners: top-left, top-right, bottom-left, bottom-right (y1 is the top).
  const PatchVertex tl{x0, y1, z, n, 0.0f, 0.0f};
  const PatchVertex tr{x1, y1, z, n, 1.0f, 0.0f};
  const PatchVertex bl{x0, y0, z, n, 0.0f, 1.0f};
  const PatchVertex br{x1, y0, z, n, 1.0f, 1.0f};
  // Both orders split the square along the tr-bl diagonal. From tl, the first runs right to tr and
  // then down to bl, clockwise on screen. This holds while x0 < x1 and y0 < y1; swapping one pair
  // turns the winding round.
  if (clockwise) return {tl, tr, bl, tr, br, bl};
  return {tl, bl, tr, tr, bl, br};
}

std::shared_ptr<IDirect3DVertexBuffer8> GlDeviceTest::MakeBuffer(
    const std::vector<PatchVertex>& vertices) {
  std::shared_ptr<IDirect3DVertexBuffer8> buffer;
  const auto bytes = static_cast<UINT>(vertices.size() * sizeof(PatchVertex));
  // ASSERT_OK returns without a value, so it cannot be used here; callers have to check the
  // pointer for null.
  EXPECT_OK(device_->CreateVertexBuffer(bytes, 0, PatchVertexFormat, D3DPOOL_DEFAULT, buffer));
  if (buffer != nullptr) {
    EXPECT_OK(FillVertexBuffer(buffer.get(), 0, bytes, 0, vertices.data()));
  }
  return buffer;
}

void GlDeviceTest::SetLitScene(ColorValue lightDiffuse) {
  D3DMATRIX identity;
  D3DXMatrixIdentity(identity);
  ASSERT_OK(device_->SetVertexShader(PatchVertexFormat));
  ASSERT_OK(device_->SetRenderState(D3DRS_LIGHTING, 1));
  ASSERT_OK(device_->SetRenderState(D3DRS_AMBIENT, 0));
  ASSERT_OK(device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE));
  ASSERT_OK(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
  ASSERT_OK(device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID));
  // With identity transforms the vertex positions are already clip coordinates, so AtClip can find
  // a drawn point.
  ASSERT_OK(device_->SetTransform(D3DTS_WORLD, identity));
  ASSERT_OK(device_->SetTransform(D3DTS_VIEW, identity));
  ASSERT_OK(device_->SetTransform(D3DTS_PROJECTION, identity));
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Direction = Vec3{0.0f, 0.0f, 3.0f};  // not unit length, as the program's is not
  light.Diffuse = lightDiffuse;
  light.Attenuation0 = light.Attenuation1 = light.Attenuation2 = 1.0f;
  ASSERT_OK(device_->SetLight(0, light));
  ASSERT_OK(device_->LightEnable(0, 1));
  D3DMATERIAL8 material{};
  material.Diffuse = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  ASSERT_OK(device_->SetMaterial(material));
}

void GlDeviceTest::DrawFrame(IDirect3DVertexBuffer8* buffer) {
  ASSERT_OK(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  ASSERT_OK(device_->BeginScene());
  ASSERT_OK(device_->SetStreamSource(0, buffer, PatchVertexStride));
  ASSERT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, buffer->Length() / BytesPerTriangle));
  ASSERT_OK(device_->EndScene());
}

RgbImage GlDeviceTest::ReadBack() {
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::vector<std::uint8_t> rgba;
  RgbImage image;
  const Result read = ReadBackBuffer(*device_, w, h, rgba);
  EXPECT_FALSE(read.Failed()) << read.Description;
  if (read.Failed()) return image;
  image.Width = w;
  image.Height = h;
  image.Pixels.resize(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
    // Packed as 0xRRGGBB with alpha dropped: bytes FF 00 00 FF give 0xFF0000.
    image.Pixels[i] = (std::uint32_t{rgba[4 * i]} << 16) | (std::uint32_t{rgba[4 * i + 1]} << 8) |
                      rgba[4 * i + 2];
  }
  return image;
}

std::uint32_t GlDeviceTest::AtClip(const RgbImage& image, float x, float y) {
  // On a 400 x 300 image (-0.5, 0.5) gives column 100, row 75. x = 1 or y = -1 would give column
  // 400 or row 300, one past the last, so points must lie inside those edges.
  const int px = static_cast<int>((x + 1.0f) * 0.5f * static_cast<float>(image.Width));
  const int py = static_cast<int>((1.0f - y) * 0.5f * static_cast<float>(image.Height));
  return image.At(px, py);
}

void GlDeviceTest::SavePicture(const RgbImage& image, const std::string& name) {
  pictures_.emplace_back(name, image);
}

}  // namespace hillmesh
