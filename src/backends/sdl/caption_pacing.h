// When a caption goes to a title bar that costs a redraw per title. Pure C++: it reads no
// clock.
#pragma once

#include <cstdint>

namespace hillmesh {

// Whether a title that has waited since tick `pendingSince` goes to the compositor at tick
// `now`: once a frame's time (TitleIntervalMs) has passed. Ticks wrap; only the difference
// counts.
inline constexpr std::int32_t TitleIntervalMs = 16;
bool TitleDue(std::int32_t pendingSince, std::int32_t now);

}  // namespace hillmesh
