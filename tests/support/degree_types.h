// The degrees the programs are built for, as a gtest type list read from the degree table, so
// that one typed test covers every program's patch. Test support only.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "model/degrees.h"

template <int D>
using DegreeTag = std::integral_constant<int, D>;

namespace degree_types_detail {
template <std::size_t... K>
auto TypesOfRows(std::index_sequence<K...>) -> ::testing::Types<DegreeTag<DegreeRows[K].Degree>...>;
}  // namespace degree_types_detail

using AllDegrees =
    decltype(degree_types_detail::TypesOfRows(std::make_index_sequence<DegreeRows.size()>{}));

// Prints "Degree2" and so on instead of the index of the type.
struct DegreeName {
  template <class T>
  static std::string GetName(int) {
    return "Degree" + std::to_string(T::value);
  }
};
