#include "model/uniform_random.h"

namespace hillmesh {

float UniformRandom::Next() {
  // PCG32 (XSH RR), a small generator with good statistics and a period of 2^64.
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
  const auto rot = static_cast<std::uint32_t>(old >> 59U);
  const std::uint32_t bits = (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
  return static_cast<float>(bits >> 8U) * 0x1.0p-24f;
}

}  // namespace hillmesh
