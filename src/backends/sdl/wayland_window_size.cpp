// The Wayland window-size steps of wayland_window_size.h.
#include "backends/sdl/wayland_window_size.h"

#include <SDL.h>

namespace hillmesh {

bool HoldsItsSize(int width, int height, int ownWidth, int ownHeight) {
  return width == ownWidth && height == ownHeight;
}

void HoldWaylandWindowSize(SDL_Window* window, bool held) {
  // SDL sends the minimum and maximum size each time resizability changes: its own size as
  // both for a window that is not resizable, none for one that is. A window that already is
  // what is asked first goes the other way.
  const bool resizable = (SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE) != 0;
  if (resizable != held) SDL_SetWindowResizable(window, held ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(window, held ? SDL_FALSE : SDL_TRUE);
}

void StartHoldingWaylandWindowSize(SDL_Window* window, WaylandSizeHold& hold) {
  SDL_GetWindowSize(window, &hold.OwnWidth, &hold.OwnHeight);
  hold.Held = true;
  HoldWaylandWindowSize(window, true);
}

void FollowWaylandWindowSize(SDL_Window* window, WaylandSizeHold& hold) {
  if (hold.OwnWidth == 0) return;  // not shown yet
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const bool held = HoldsItsSize(width, height, hold.OwnWidth, hold.OwnHeight);
  if (held == hold.Held) return;
  hold.Held = held;
  HoldWaylandWindowSize(window, held);
}

}  // namespace hillmesh
