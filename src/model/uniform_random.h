// The program's uniform generator: a fixed initial state, never seeded, so that every run
// builds the same control grid. Not for anything that needs unpredictability.
#pragma once

#include <cstdint>

namespace hillmesh {

class UniformRandom {
 public:
  // Next value, a 32-bit float with 0 <= r < 1. Built from 24 random bits, so it is exact
  // and can never round up to 1.0.
  float Next();

 private:
  std::uint64_t state_ = 0x853C49E6748FEA9BULL;
};

}  // namespace hillmesh
