// The caption pacing rule of caption_pacing.h.
#include "backends/sdl/caption_pacing.h"

namespace hillmesh {

bool TitleDue(std::int32_t pendingSince, std::int32_t now) {
  const auto waited = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                                static_cast<std::uint32_t>(pendingSince));
  return waited >= TitleIntervalMs || waited < 0;
}

}  // namespace hillmesh
