// The seven programs' build constants and the geometry each one starts with.
#include <gtest/gtest.h>

#include "viewer/load.h"
#include "viewer/scripted_app.h"

namespace {

template <class V>
struct StartGeometry {
  void operator()() const {
    ScriptedApp<V> s;
    ASSERT_TRUE(StartUp(s.App));
    const std::int32_t cells = V::StartLOD + 1;
    EXPECT_EQ(s.App.Terrain.TriangleCount, 2 * cells * cells) << "degree " << V::Degree;
    EXPECT_EQ(s.Window.RndCalls, V::GridSize * V::GridSize);
    EXPECT_EQ(s.Window.Captions.empty(), !V::ProgressCaption || V::StartLOD == 0);
    EXPECT_EQ(s.Window.DoEventsCalls, V::ProgressCaption ? cells : 0);
    if (V::ProgressCaption) {
      EXPECT_EQ(s.Window.Caption, "100% complete");
    }
  }
};

TEST(Variants, Constants) {
  EXPECT_EQ((VariantOf<2>::Degree), 2);
  EXPECT_EQ((VariantOf<50>::GridSize), 51);
  struct Row {
    int Degree, StartLOD;
    bool Progress;
  };
  const Row rows[] = {{VariantOf<2>::Degree, VariantOf<2>::StartLOD, VariantOf<2>::ProgressCaption},
                      {VariantOf<3>::Degree, VariantOf<3>::StartLOD, VariantOf<3>::ProgressCaption},
                      {VariantOf<4>::Degree, VariantOf<4>::StartLOD, VariantOf<4>::ProgressCaption},
                      {VariantOf<5>::Degree, VariantOf<5>::StartLOD, VariantOf<5>::ProgressCaption},
                      {VariantOf<10>::Degree, VariantOf<10>::StartLOD, VariantOf<10>::ProgressCaption},
                      {VariantOf<20>::Degree, VariantOf<20>::StartLOD, VariantOf<20>::ProgressCaption},
                      {VariantOf<50>::Degree, VariantOf<50>::StartLOD, VariantOf<50>::ProgressCaption}};
  const Row expected[] = {{2, 0, false},  {3, 0, false},  {4, 0, false}, {5, 0, false},
                          {10, 0, false}, {20, 20, true}, {50, 40, true}};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(rows[k].Degree, expected[k].Degree);
    EXPECT_EQ(rows[k].StartLOD, expected[k].StartLOD) << "degree " << expected[k].Degree;
    EXPECT_EQ(rows[k].Progress, expected[k].Progress) << "degree " << expected[k].Degree;
  }
}

TEST(Variants, StartGeometryOfEveryProgram) { ForEachVariant<StartGeometry>(); }

}  // namespace
