// The window icon, made at build time from the project's artwork (packaging/hillmesh.svg) by
// tools/icon: for each size its width, its height and its ARGB pixels (not premultiplied, rows
// from the top), one after the other, as X11's _NET_WM_ICON property holds them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hillmesh {

extern const std::uint32_t WindowIconCardinals[];
extern const std::size_t WindowIconCardinalCount;

}  // namespace hillmesh
