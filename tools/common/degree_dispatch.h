// Turns a degree chosen at run time into the compile-time degree the patch model is built on.
// Only the seven degrees the viewers are built for; the caller checks the value first.
#pragma once

#include <type_traits>

#include "patch/patch.h"

// Calls f(std::integral_constant<int, N>{}) for the degree N; false when the degree is not one
// of SupportedDegrees.
template <class F>
bool WithDegree(int degree, F&& f) {
  switch (degree) {
    case 2: f(std::integral_constant<int, 2>{}); return true;
    case 3: f(std::integral_constant<int, 3>{}); return true;
    case 4: f(std::integral_constant<int, 4>{}); return true;
    case 5: f(std::integral_constant<int, 5>{}); return true;
    case 10: f(std::integral_constant<int, 10>{}); return true;
    case 20: f(std::integral_constant<int, 20>{}); return true;
    case 50: f(std::integral_constant<int, 50>{}); return true;
    default: return false;
  }
}

// The switch above must follow the list if the list ever changes.
static_assert(SupportedDegrees == std::array<int, 7>{2, 3, 4, 5, 10, 20, 50});

// True for one of the seven degrees.
constexpr bool IsSupportedDegree(int degree) {
  for (const int d : SupportedDegrees) {
    if (d == degree) return true;
  }
  return false;
}
