// The device rules' tables (device_rule_cases.h) as one typed test suite that each graphics
// backend's tests instantiate with its bench (device_rule_bench.h): the recording double's
// without any display server, the OpenGL backend's on the X server. Include it in one file of
// a test program and instantiate it there:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Recording, DeviceRulesTest, RecordingRuleBench);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/device_rule_cases.h"
#include "records/patch_vertex.h"

namespace hillmesh {

template <class Bench>
class DeviceRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Result opened = bench_.Open();
    ASSERT_FALSE(opened.Failed()) << opened.Description;
  }

  // A fresh scene for each case, so that no case sees another's state.
  void OpenFreshScene(std::unique_ptr<RuleScene>& scene) {
    scene.reset();
    scene = std::make_unique<RuleScene>(RuleScene{bench_, nullptr, nullptr});
    const Result opened = OpenScene(*scene);
    ASSERT_FALSE(opened.Failed()) << opened.Description;
  }

  Bench bench_;
};

TYPED_TEST_SUITE_P(DeviceRulesTest);

inline std::string Named(DeviceRule rule) { return std::string(DeviceRuleName(rule)); }

// Each call refused by the rule expected, and only by it; each call beside a rule let through.
TYPED_TEST_P(DeviceRulesTest, EachCallIsRefusedByItsOwnRuleOrAccepted) {
  std::unique_ptr<RuleScene> scene;
  for (const RuleCase& c : RuleCases()) {
    SCOPED_TRACE(c.Name);
    this->OpenFreshScene(scene);
    if (::testing::Test::HasFatalFailure()) return;
    const Result got = c.Call(*scene);
    EXPECT_EQ(Named(got.Rule), Named(c.Expected)) << got.Description;
    if (c.Expected == DeviceRule::None) {
      EXPECT_FALSE(got.Failed()) << got.Description;
    } else {
      EXPECT_EQ(got.Code, D3DERR_INVALIDCALL) << got.Description;
    }
  }
}

TYPED_TEST_P(DeviceRulesTest, SceneCallsOutOfOrderAreRefused) {
  std::unique_ptr<RuleScene> scene;
  for (const SceneCase& c : SceneCases()) {
    SCOPED_TRACE(c.Name);
    this->OpenFreshScene(scene);
    if (::testing::Test::HasFatalFailure()) return;
    scene->Ready();
    int step = 0;
    for (const SceneStep& s : c.Steps) {
      Result got;
      switch (s.What) {
        case SceneStep::Begin: got = scene->D().BeginScene(); break;
        case SceneStep::End: got = scene->D().EndScene(); break;
        case SceneStep::Draw: got = scene->D().DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2); break;
        case SceneStep::Present:
          got = scene->D().Present(nullptr, nullptr, nullptr, nullptr);
          break;
      }
      EXPECT_EQ(Named(got.Rule), Named(s.Expected)) << "step " << step << ": " << got.Description;
      EXPECT_EQ(got.Failed(), s.Expected != DeviceRule::None) << "step " << step;
      ++step;
    }
  }
}

// The rules' record, read through the device: the last value set holds, a refused call changes
// nothing, and the texture stage says whether a texture is set, not only whether one is alive.
TYPED_TEST_P(DeviceRulesTest, TheRecordHoldsWhatWasLastSet) {
  std::unique_ptr<RuleScene> scene;
  this->OpenFreshScene(scene);
  if (::testing::Test::HasFatalFailure()) return;
  IDirect3DDevice8& device = scene->D();
  // A new device's defaults.
  EXPECT_EQ(scene->Record().FillMode, D3DFILL_SOLID);
  EXPECT_EQ(scene->Record().ZEnable, D3DZB_TRUE);  // it has a depth buffer
  EXPECT_FALSE(scene->Record().HasTexture);

  ASSERT_FALSE(device.SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME).Failed());
  EXPECT_TRUE(device.SetRenderState(D3DRS_FILLMODE, 7).Failed());
  EXPECT_EQ(scene->Record().FillMode, D3DFILL_WIREFRAME);
  D3DLIGHT8 spot{};
  spot.Type = D3DLIGHT_SPOT;
  spot.Direction = Vec3{0.0f, -2.0f, 0.0f};
  ASSERT_FALSE(device.SetLight(3, spot).Failed());
  spot.Direction = Vec3{0.0f, 0.0f, 0.0f};
  EXPECT_TRUE(device.SetLight(3, spot).Failed());
  EXPECT_EQ(scene->Record().Lights[3].Direction.y, -2.0f);

  std::shared_ptr<IDirect3DTexture8> texture;
  const Result made = this->bench_.MakeTexture(device, texture);
  ASSERT_FALSE(made.Failed()) << made.Description;
  ASSERT_FALSE(device.SetTexture(0, texture.get()).Failed());
  EXPECT_TRUE(scene->Record().HasTexture);
  EXPECT_EQ(scene->Record().Texture.lock().get(), texture.get());
  ASSERT_FALSE(device.SetTexture(0, nullptr).Failed());
  EXPECT_FALSE(scene->Record().HasTexture);  // cleared, although the texture still lives
  EXPECT_EQ(scene->Record().Texture.lock(), nullptr);
  // Released while set: still set, but gone.
  ASSERT_FALSE(device.SetTexture(0, texture.get()).Failed());
  texture.reset();
  EXPECT_TRUE(scene->Record().HasTexture);
  EXPECT_TRUE(scene->Record().Texture.expired());
  // A draw after the stage was cleared draws untextured.
  ASSERT_FALSE(device.SetTexture(0, nullptr).Failed());
  scene->Ready();
  ASSERT_FALSE(device.BeginScene().Failed());
  EXPECT_FALSE(device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2).Failed());
  EXPECT_FALSE(device.EndScene().Failed());
  EXPECT_FALSE(scene->Record().HasTexture);
}

// A refused call hands back nothing and leaves what it was to fill as it was.
TYPED_TEST_P(DeviceRulesTest, RefusedCallsHandBackNothing) {
  std::unique_ptr<RuleScene> scene;
  this->OpenFreshScene(scene);
  if (::testing::Test::HasFatalFailure()) return;
  std::shared_ptr<IDirect3DVertexBuffer8> buffer;
  EXPECT_TRUE(scene->D().CreateVertexBuffer(0, 0, PatchVertexFormat, 0, buffer).Failed());
  EXPECT_EQ(buffer, nullptr);
  std::shared_ptr<ID3DXFont> font;
  FontHandle tooHigh = this->bench_.Font();
  tooHigh.PixelHeight = 100000;
  EXPECT_TRUE(this->bench_.D3DX().CreateFont(scene->D(), tooHigh, font).Failed());
  EXPECT_EQ(font, nullptr);
  D3DCAPS8 caps{};
  caps.DevCaps = 0x1234;
  EXPECT_TRUE(this->bench_.Direct3D().GetDeviceCaps(D3DADAPTER_DEFAULT, 3, caps).Failed());
  EXPECT_EQ(caps.DevCaps, 0x1234u);
  D3DPRESENT_PARAMETERS parameters = scene->Parameters();
  parameters.Windowed = 0;
  std::shared_ptr<IDirect3DDevice8> device;
  EXPECT_TRUE(this->bench_.Direct3D()
                  .CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, this->bench_.Window(),
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, device)
                  .Failed());
  EXPECT_EQ(device, nullptr);
}

REGISTER_TYPED_TEST_SUITE_P(DeviceRulesTest, EachCallIsRefusedByItsOwnRuleOrAccepted,
                            SceneCallsOutOfOrderAreRefused, TheRecordHoldsWhatWasLastSet,
                            RefusedCallsHandBackNothing);

}  // namespace hillmesh
