// The main window's size on Wayland, where SDL leaves two things undone. A window that is not
// resizable is not told to the compositor as such: SDL 2.26 sends its minimum and maximum
// size only when its resizability changes after the window has its toplevel. And once the
// compositor has forced another size on it (a tile), SDL keeps that size as the window's own,
// also once the window floats again, when its buffer then overflows the floating frame.
// X11 needs neither: SDL sets the size hints when it makes the window, and a window manager
// that forces a size sends each size it gives.
#pragma once

struct SDL_Window;

namespace hillmesh {

// What the window asks the compositor for, given its size now and the size it was made with
// (both in logical units): its own size as the only one (held), or any size the compositor
// gives, while it has another size, so that SDL takes the next one the compositor gives, and
// the window comes back to its own size when it floats again. Pure.
bool HoldsItsSize(int width, int height, int ownWidth, int ownHeight);

// Sends the window's minimum and maximum size (both its size, `held`) or none (not held), as
// HoldsItsSize decided. Once the window is shown (it has its toplevel, and no buffer yet, so
// the compositor has not placed it), and again whenever the decision changes. Compositors take
// a window whose minimum and maximum size are the same as one of fixed size: sway floats it,
// the others offer no maximise.
void HoldWaylandWindowSize(SDL_Window* window, bool held);

// The window's own size and what it asks for now.
struct WaylandSizeHold {
  int OwnWidth = 0;  // logical units
  int OwnHeight = 0;
  bool Held = false;
};

// Once the window is shown: held at the size it has then, its own.
void StartHoldingWaylandWindowSize(SDL_Window* window, WaylandSizeHold& hold);
// After events were read: what the window asks for follows the size it has now.
void FollowWaylandWindowSize(SDL_Window* window, WaylandSizeHold& hold);

}  // namespace hillmesh
