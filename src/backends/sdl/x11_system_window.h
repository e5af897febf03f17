// The main window on X11, on SDL's own connection, and every Xlib call and atom the window system
// makes besides the window's resolution helpers (x11_window.h) and the error trap
// (x11_error_trap.h): a black background, which the X server then paints on every exposure,
// before and without any graphics device; the Motif hints that leave the window manager only a
// move and a close function; a caption written straight to the one property window managers
// show; the icon in every size; and the resolution as desktops set it, watched while the
// program runs: an X settings manager's Xft/DPI, else Xft.dpi in the server's resources, else
// the screen's size. A change resizes the window to its twips. It reads no events of its own
// but what SDL hands on.
#pragma once

#include <memory>

#include "backends/sdl/system_window.h"

namespace hillmesh {

// The main window on SDL's X11 driver.
Result OpenX11SystemWindow(const DisplayTraits& traits, std::unique_ptr<SystemWindow>& out);

}  // namespace hillmesh
