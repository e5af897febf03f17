// The seven programs differ only in these build constants; each program's row is in the degree
// table, and VariantOf<N> reads it.
#pragma once

#include <cstddef>
#include <utility>

#include "model/degrees.h"

template <int DegreeN, int StartLODN, bool ProgressCaptionN>
struct Variant {
  static constexpr int Degree = DegreeN;
  static constexpr int GridSize = DegreeN + 1;
  static constexpr int StartLOD = StartLODN;
  static constexpr bool ProgressCaption = ProgressCaptionN;
};

// The program of degree N, as the degree table builds it.
template <int DegreeN>
  requires(IsSupportedDegree(DegreeN))
using VariantOf = Variant<DegreeN, RowOfDegree(DegreeN).StartLOD,
                          RowOfDegree(DegreeN).ProgressCaption>;

namespace variants_detail {
template <template <class> class Visitor, std::size_t... K>
void VisitRows(std::index_sequence<K...>) {
  (Visitor<VariantOf<DegreeRows[K].Degree>>{}(), ...);
}
}  // namespace variants_detail

// For tests and tools that cover every program, in the table's order.
template <template <class> class Visitor>
void ForEachVariant() {
  variants_detail::VisitRows<Visitor>(std::make_index_sequence<DegreeRows.size()>{});
}
