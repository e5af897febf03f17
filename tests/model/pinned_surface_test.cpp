// The surface every program shows, pinned: the generator's first draws and a digest of each
// degree's control grid are written in as literals. They were worked out once by a separate
// implementation of the generator and the fill, outside this code. A failure here means the
// programs now show another surface: change the literals only when that is the intent.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>

#include "model/uniform_random.h"
#include "model/viewer_grid.h"
#include "support/degree_types.h"

namespace hillmesh {

namespace {

TEST(PinnedSurface, FirstDrawsOfTheGenerator) {
  const float expected[] = {0x1.52ca70p-4f, 0x1.f75700p-3f, 0x1.8021fap-1f, 0x1.5abf1cp-1f,
                            0x1.a351d4p-2f, 0x1.3fc578p-1f, 0x1.d18818p-3f, 0x1.d4b8bap-1f};
  UniformRandom random;
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    EXPECT_EQ(random.Next(), expected[k]) << "draw " << k;
  }
}

// 64-bit FNV-1a over the bytes of the grid's heights in memory order; written here, not shared
// with the code under test, so that the digest cannot follow a change of the grid.
std::uint64_t Fnv1a(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::size_t k = 0; k < size; ++k) {
    hash ^= bytes[k];
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

const std::map<int, std::uint64_t> GridDigests = {
    {2, 0x87abd821cb7aa1e4ULL},  {3, 0xb314ac9decfe4757ULL},  {4, 0x9cb65082698d21b2ULL},
    {5, 0x8588c1814f40fb2dULL},  {10, 0xfee1c16ab2021611ULL}, {20, 0xe80e7ee817bacb3bULL},
    {50, 0x20736b5f449e9fc0ULL},
};

class PinnedGrid : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Degrees, PinnedGrid, AllDegrees(), DegreeName);

TEST_P(PinnedGrid, DigestOfTheControlGrid) {
  const auto found = GridDigests.find(GetParam());
  ASSERT_NE(found, GridDigests.end()) << "a new degree: pin its grid here";
  const auto patch = ViewerControlGrid(GetParam());
  // Every grid starts with the same draw; its height pins the fill's arithmetic on its own.
  EXPECT_EQ(patch.Height(0, 0), -0x1.75e3b8p+2f);
  EXPECT_EQ(Fnv1a(patch.Heights.data(), patch.HeightCount() * sizeof(float)), found->second);
}

}  // namespace

}  // namespace hillmesh
