// The shared tables of device rules (tests/platform/device_rules_suite.h) over the recording
// double, without any display server.
#include "backends/recording/recording_graphics.h"
#include "platform/device_rules_suite.h"

namespace hillmesh {

class RecordingRuleBench final : public RuleBench {
 public:
  Result Open() override {
    graphics_.AddAnyTexture(4, 4);
    if (Result r = graphics_.Factory()(directX_); r.Failed()) return r;
    if (Result r = directX_->Direct3DCreate8(direct3D_); r.Failed()) return r;
    return directX_->CreateD3DX(d3dx_);
  }
  IDirect3D8& Direct3D() override { return *direct3D_; }
  ID3DX8& D3DX() override { return *d3dx_; }
  HWND Window() override { return &window_; }
  FontHandle Font() override { return {"/recorded/face.ttf", 13}; }
  Result MakeTexture(IDirect3DDevice8& device, std::shared_ptr<IDirect3DTexture8>& out) override {
    return d3dx_->CreateTextureFromFile(device, "/recorded/texture.bmp", out);
  }

 private:
  RecordingGraphics graphics_;
  std::shared_ptr<IDirectX8> directX_;
  std::shared_ptr<IDirect3D8> direct3D_;
  std::shared_ptr<ID3DX8> d3dx_;
  char window_ = 0;  // the double compares windows by identity only
};

INSTANTIATE_TYPED_TEST_SUITE_P(Recording, DeviceRulesTest, RecordingRuleBench);

}  // namespace hillmesh
