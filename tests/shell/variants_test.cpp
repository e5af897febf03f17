// The seven programs' build constants and the geometry each one starts with.
#include <gtest/gtest.h>

#include "shell/load.h"
#include "shell/scripted_app.h"

namespace {

// Checks one program's state straight after StartUp. The checks sit in a call operator of a class
// template so that each variant can be a compile-time argument; a failed ASSERT_TRUE returns from
// this call only.
template <class V>
struct StartGeometry {
  void operator()() const {
    ScriptedApp<V> s;
    ASSERT_TRUE(StartUp(s.App));
    const std::int32_t cells = V::StartLOD + 1;
    // A level of detail of n gives n + 1 cells along each side and two triangles per cell: degree
    // 50 starts at 40, so 41 cells and 2 * 41 * 41 = 3362 triangles, while a start level of 0
    // gives 2.
    EXPECT_EQ(s.App.Terrain.TriangleCount, 2 * cells * cells) << "degree " << V::Degree;
    EXPECT_EQ(s.Window.RndCalls, V::GridSize * V::GridSize);
    EXPECT_EQ(s.Window.Captions.empty(), !V::ProgressCaption || V::StartLOD == 0);
    // With progress shown, events are handled as often as there are cells along one side, 21 times
    // for degree 20.
    EXPECT_EQ(s.Window.DoEventsCalls, V::ProgressCaption ? cells : 0);
    if (V::ProgressCaption) {
      EXPECT_EQ(s.Window.Caption, "100% complete");
    }
  }
};

TEST(Variants, Constants) {
  EXPECT_EQ((VariantD2::Degree), 2);
  EXPECT_EQ((VariantD50::GridSize), 51);
  struct Row {
    int Degree, StartLOD;
    bool Progress;
  };
  const Row rows[] = {{VariantD2::Degree, VariantD2::StartLOD, VariantD2::ProgressCaption},
                      {VariantD3::Degree, VariantD3::StartLOD, VariantD3::ProgressCaption},
                      {VariantD4::Degree, VariantD4::StartLOD, VariantD4::ProgressCaption},
                      {VariantD5::Degree, VariantD5::StartLOD, VariantD5::ProgressCaption},
                      {VariantD10::Degree, VariantD10::StartLOD, VariantD10::ProgressCaption},
                      {VariantD20::Degree, VariantD20::StartLOD, VariantD20::ProgressCaption},
                      {VariantD50::Degree, VariantD50::StartLOD, VariantD50::ProgressCaption}};
  const Row expected[] = {{2, 0, false},  {3, 0, false},  {4, 0, false}, {5, 0, false},
                          {10, 0, false}, {20, 20, true}, {50, 40, true}};
  // Rows are paired by index, so a new variant needs a row at the same place in both tables and a
  // higher bound here.
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(rows[k].Degree, expected[k].Degree);
    EXPECT_EQ(rows[k].StartLOD, expected[k].StartLOD) << "degree " << expected[k].Degree;
    EXPECT_EQ(rows[k].Progress, expected[k].Progress) << "degree " << expected[k].Degree;
  }
}

TEST(Variants, StartGeometryOfEveryProgram) { ForEachVariant<StartGeometry>(); }

}  // namespace
