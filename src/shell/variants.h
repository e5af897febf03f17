// The seven programs differ only in these build constants.
#pragma once

template <int DegreeN, int StartLODN, bool ProgressCaptionN>
struct Variant {
  static constexpr int Degree = DegreeN;
  static constexpr int GridSize = DegreeN + 1;
  static constexpr int StartLOD = StartLODN;
  static constexpr bool ProgressCaption = ProgressCaptionN;
};

using VariantD2 = Variant<2, 0, false>;
using VariantD3 = Variant<3, 0, false>;
using VariantD4 = Variant<4, 0, false>;
using VariantD5 = Variant<5, 0, false>;
using VariantD10 = Variant<10, 0, false>;
using VariantD20 = Variant<20, 20, true>;
using VariantD50 = Variant<50, 40, true>;

// For tests and tools that cover every program.
template <template <class> class Visitor>
void ForEachVariant() {
  Visitor<VariantD2>{}();
  Visitor<VariantD3>{}();
  Visitor<VariantD4>{}();
  Visitor<VariantD5>{}();
  Visitor<VariantD10>{}();
  Visitor<VariantD20>{}();
  Visitor<VariantD50>{}();
}
