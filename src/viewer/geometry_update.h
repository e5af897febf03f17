// Rebuilds the patch's vertex buffer for its current level of detail: triangle list, buffer
// creation and fill, the elapsed time, and in the progress builds the caption and event
// processing after each row. It draws nothing and shows no message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/patch.h"
#include "viewer/frm_main.h"

namespace hillmesh {

// The caption after row `row` of an update at level `lod` (> 0): row / lod * 100 rounded to
// four decimals, shortest form, with `decimalSeparator`, then "% complete".
std::string ProgressText(std::int32_t row, std::int32_t lod, std::string_view decimalSeparator);

// Milliseconds from `start` to `now` on the 32-bit tick counter, right across a wrap.
inline std::int32_t TickDifference(std::int32_t now, std::int32_t start) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                   static_cast<std::uint32_t>(start));
}

// Why an update made no buffer although the device reported success.
inline constexpr std::string_view NoVertexBufferDescription = "no vertex buffer was created";

// One build at the level the patch has when it starts. On failure the reason is left in
// app.LastUpdateError and UpdateTimeMs holds the elapsed time of the failed attempt; a failed
// fill also leaves no buffer and a triangle count of 0.
bool UpdateGeometryOnce(frmMain& app, Patch& patch);

// The geometry update. A level change that arrives during the update's own event processing
// does not start a second build inside this one (it would mix two levels in one buffer): it
// only asks for another run, and this call builds again at the new level before it returns.
bool UpdateGeometry(frmMain& app, Patch& patch);

}  // namespace hillmesh
