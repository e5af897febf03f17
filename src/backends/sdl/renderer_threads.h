// How many threads the software rasteriser draws with when the user has not said: a few, not
// one per processor. The window is small, and each of its frames wakes and waits for every
// rasteriser thread; a still picture with one thread per processor costs most of a core in
// waking them. A number the user has set in the environment wins. A GPU driver reads none.
#pragma once

namespace hillmesh {

// Rasteriser threads when the user has not said, for a machine with `processors` of them
// (0 when it cannot tell): at most 4, never more than the processors.
int RendererThreadsFor(unsigned processors);

// Before the first GL context is made, which is when the rasteriser reads the number.
void LimitRendererThreads();

}  // namespace hillmesh
