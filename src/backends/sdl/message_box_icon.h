// The icon of an SDL message box for a message-box style word. Pure: it only reads SDL's
// message-box flags.
#pragma once

#include <cstdint>

namespace hillmesh {

// The SDL message-box flag for the style's icon: error for 16, information for 64, warning
// for 48, none otherwise.
std::uint32_t MessageBoxIconFlag(std::int32_t style);

}  // namespace hillmesh
