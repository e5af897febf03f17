// The degrees the programs are built for, as a gtest parameter list read from the degree table,
// so that one parameterised test covers every program's patch. Test support only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/degrees.h"

namespace hillmesh {

inline auto AllDegrees() { return ::testing::ValuesIn(SupportedDegrees); }

// Names the cases "Degree2" and so on instead of by their index.
inline std::string DegreeName(const ::testing::TestParamInfo<int>& info) {
  return "Degree" + std::to_string(info.param);
}

}  // namespace hillmesh
