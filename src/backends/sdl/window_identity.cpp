// The main window's class, icon and place (window_identity.h).
#include "backends/sdl/window_identity.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "backends/sdl/window_icon.h"

namespace hillmesh {

namespace {

// The id the build gives the desktop entry's file.
constexpr const char* DesktopEntryId = HILLMESH_DESKTOP_ENTRY_ID;

// The largest size in the icon data: its width, which is also its height, and its pixels.
const std::uint32_t* LargestIcon(std::uint32_t& side) {
  side = 0;
  const std::uint32_t* pixels = nullptr;
  for (std::size_t at = 0; at + 2 <= WindowIconCardinalCount;) {
    const std::uint32_t width = WindowIconCardinals[at];
    if (width >= side) {
      side = width;
      pixels = WindowIconCardinals + at + 2;
    }
    at += 2 + static_cast<std::size_t>(width) * WindowIconCardinals[at + 1];
  }
  return pixels;
}

}  // namespace

std::string NameWindowsAfterTheDesktopEntry() {
  const char* users = SDL_getenv("SDL_VIDEO_WAYLAND_WMCLASS");
  std::string appId = users != nullptr ? users : DesktopEntryId;
  // SDL 2 takes the class (X11: both parts of WM_CLASS) and the app id (Wayland) from these.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", DesktopEntryId, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", DesktopEntryId, 0);
  return appId;
}

void GiveWindowTheIcon(SDL_Window* window) {
  std::uint32_t side = 0;
  const std::uint32_t* pixels = LargestIcon(side);
  if (pixels == nullptr) return;
  const int length = static_cast<int>(side);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(pixels), length, length, 32, length * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

WindowPosition PlaceWindow(const ScreenArea& usable, int width, int height) {
  return WindowPosition{usable.X + std::max(0, (usable.Width - width) / 2),
                        usable.Y + std::max(0, (usable.Height - height) / 2)};
}

WindowPosition PlaceOnFirstDisplay(int width, int height) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    return WindowPosition{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
  }
  return PlaceWindow(ScreenArea{usable.x, usable.y, usable.w, usable.h}, width, height);
}

}  // namespace hillmesh
