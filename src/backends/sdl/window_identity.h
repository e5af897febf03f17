// How the desktop knows the main window: its class (X11) and app id (Wayland) are the desktop
// entry's id, so that docks and task switchers match the window to its entry, and it carries
// the project's icon. Where it is placed: centred, but never with its title bar off a screen
// that is smaller than the window.
#pragma once

#include <string>

struct SDL_Window;

namespace hillmesh {

// Before SDL video starts, which is when SDL reads the class it gives every window. A class
// that the user has set for SDL in the environment still wins. The app id a Wayland window
// has, for a window that SDL does not make: the user's, else the desktop entry's id.
std::string NameWindowsAfterTheDesktopEntry();

// Before the window is first shown: window managers read the icon when it is mapped. Through
// SDL, which gives it one size (the X11 window sets every size itself).
void GiveWindowTheIcon(SDL_Window* window);

struct ScreenArea {
  int X = 0;  // pixels
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

struct WindowPosition {
  int X = 0;  // pixels; where the window manager puts the frame's top-left corner
  int Y = 0;
};

// Centred on `usable` along each axis where the window fits; where it does not, against the
// area's left or top edge, so that the title bar, its caption and its menu stay on the screen.
WindowPosition PlaceWindow(const ScreenArea& usable, int width, int height);

// The position for a window of this inner size on the first display's usable area (without
// panels and docks); SDL's own centring when the display cannot say.
WindowPosition PlaceOnFirstDisplay(int width, int height);

}  // namespace hillmesh
