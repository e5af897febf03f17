// The programs' malloc settings, in the one place that the programs and the benchmarks of the
// viewer read, so that a figure measured is a figure of the program. It sets nothing else and
// knows no window system.
#pragma once

#include <cstddef>

namespace hillmesh {

inline constexpr int MallocArenas = 1;
inline constexpr std::size_t MallocMmapThresholdBytes = std::size_t{256} * 1024;
inline constexpr std::size_t MallocTrimThresholdBytes = std::size_t{128} * 1024;

// Before the window system starts: one arena for every thread, the renderer's workers too.
void UseProgramMallocArenas();

// Once the window system and OpenGL have started: blocks from MallocMmapThresholdBytes up are
// mapped, so that they go back to the system when freed, and the heap's trim threshold is back
// at its default. Fixed only then, because the libraries' many
// start-up blocks would each be mapped and unmapped afresh, which makes start-up several
// milliseconds slower.
void FixProgramMallocThresholds();

}  // namespace hillmesh
