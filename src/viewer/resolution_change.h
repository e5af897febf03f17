// What the main window remakes when the resolution of its output changes: the device's back
// buffer at the window's new pixel size, through a device reset, and the overlay font at its
// new pixel height. Nothing else of the state changes (the level, the spin, the pause, the fill
// mode, the texture, the transforms); the overlay's rectangles follow by themselves, as they
// are scaled to the display at every frame.
#pragma once

#include "viewer/frm_main.h"

namespace hillmesh {

// The ResolutionChanged handler. Without a device (it could not be made) there is nothing to
// remake. A reset that fails leaves the device with its old back buffer, which it then shows
// scaled into the window; a font that cannot be made anew leaves the old one.
void ResolutionChanged(frmMain& app);

}  // namespace hillmesh
