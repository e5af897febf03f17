// The shared tables of device rules (tests/platform/device_rules_suite.h) over the OpenGL
// device on a real SDL window.
#include <SDL.h>

#include <memory>

#include "backends/gl/gl_direct3d.h"
#include "backends/gl/gl_test_hooks.h"
#include "backends/sdl/sdl_gl_surface.h"
#include "platform/device_rules_suite.h"

namespace hillmesh {

class GlRuleBench final : public RuleBench {
 public:
  GlRuleBench() = default;
  GlRuleBench(const GlRuleBench&) = delete;
  GlRuleBench& operator=(const GlRuleBench&) = delete;
  // The members go in the reverse order of Open, so the surface outlives the device objects built
  // on it and the window outlives the surface. Checking the window and the started flag lets a
  // bench whose Open failed part-way be destroyed as well.
  ~GlRuleBench() override {
    d3dx_.reset();
    direct3D_.reset();
    directX_.reset();
    surface_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (started_) SDL_Quit();
  }

  Result Open() override {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail(E_FAIL, SDL_GetError());
    started_ = true;
    // SDL applies its OpenGL attributes when a window is created, so this request has to come
    // before SDL_CreateWindow.
    AskForTheDevicesOpenGl();
    window_ = SDL_CreateWindow("hillmesh rules", 40, 40, 64, 48, SDL_WINDOW_OPENGL);
    if (window_ == nullptr) return Fail(E_FAIL, SDL_GetError());
    surface_ = std::make_unique<SdlGlSurface>(window_);
    // The surface is passed twice, as the drawing surface and as the window handle; Window() later
    // hands out the same pointer.
    if (Result r = CreateOpenGLDirectXOnWindow(*surface_, surface_.get(), directX_); r.Failed())
      return r;
    if (Result r = directX_->Direct3DCreate8(direct3D_); r.Failed()) return r;
    return directX_->CreateD3DX(d3dx_);
  }
  IDirect3D8& Direct3D() override { return *direct3D_; }
  ID3DX8& D3DX() override { return *d3dx_; }
  HWND Window() override { return surface_.get(); }
  FontHandle Font() override { return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13}; }
  Result MakeTexture(IDirect3DDevice8& device, std::shared_ptr<IDirect3DTexture8>& out) override {
    // A single opaque texel is enough here, as the rules need a texture object and not a picture.
    return CreateTextureFromImage(device, TextureImage{1, 1, {1, 2, 3, 255}}, out);
  }

 private:
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlGlSurface> surface_;
  std::shared_ptr<IDirectX8> directX_;
  std::shared_ptr<IDirect3D8> direct3D_;
  std::shared_ptr<ID3DX8> d3dx_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(OpenGl, DeviceRulesTest, GlRuleBench);

}  // namespace hillmesh
