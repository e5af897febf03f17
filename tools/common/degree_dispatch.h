// Turns a degree chosen at run time into the compile-time degree the patch model is built on.
// Only the degrees of the degree table; the caller checks the value first.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "model/degrees.h"

namespace degree_dispatch_detail {
template <class F, std::size_t... K>
bool WithDegreeRow(int degree, F& f, std::index_sequence<K...>) {
  const auto tryRow = [&](auto row) {
    constexpr int N = DegreeRows[decltype(row)::value].Degree;
    if (degree != N) return false;
    f(std::integral_constant<int, N>{});
    return true;
  };
  return (tryRow(std::integral_constant<std::size_t, K>{}) || ...);
}
}  // namespace degree_dispatch_detail

// Calls f(std::integral_constant<int, N>{}) for the degree N; false when the degree is not one
// of SupportedDegrees.
template <class F>
bool WithDegree(int degree, F&& f) {
  return degree_dispatch_detail::WithDegreeRow(degree, f,
                                               std::make_index_sequence<DegreeRows.size()>{});
}
