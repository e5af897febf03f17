// The seven degrees the programs are built for, as gtest type lists, so that one typed test
// covers every deliverable's patch. Test support only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

template <int D>
using DegreeTag = std::integral_constant<int, D>;

using AllDegrees = ::testing::Types<DegreeTag<2>, DegreeTag<3>, DegreeTag<4>, DegreeTag<5>,
                                    DegreeTag<10>, DegreeTag<20>, DegreeTag<50>>;

// Prints "Degree2" and so on instead of the index of the type.
struct DegreeName {
  template <class T>
  static std::string GetName(int) {
    return "Degree" + std::to_string(T::value);
  }
};
