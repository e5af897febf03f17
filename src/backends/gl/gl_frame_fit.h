// Where a frame goes in a window of another size: scaled by one factor on both axes, as large
// as the window allows, centred; the rest of the window is left to be black. A picture forced
// into a tile or a maximised window keeps its proportions instead of being stretched. Pure
// C++: no GL, no window.
#pragma once

namespace hillmesh {

struct FrameRect {
  int X = 0;  // pixels from the window's left edge
  int Y = 0;  // pixels from the window's top edge
  int Width = 0;
  int Height = 0;
};

// The rectangle of a `frameWidth` x `frameHeight` frame in a `windowWidth` x `windowHeight`
// window; sides rounded to the nearest pixel, the margins split evenly (the odd pixel goes
// right or below). Empty when either size is not positive.
FrameRect FitFrame(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

}  // namespace hillmesh
