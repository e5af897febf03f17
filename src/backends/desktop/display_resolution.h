// The display's resolution and the sizes that follow from it: dots per inch from an X
// screen's size or settings or a Wayland output's scale, and twips, points and 96-dpi pixels in
// pixels, the main window's inner size among them. Pure C++: it asks no server; a window system
// hands these rules what its display reports.
#pragma once

#include "platform/window_system.h"

namespace hillmesh {

// The main window's inner area, whatever the display: its size in pixels follows the resolution.
inline constexpr int MainWindowInnerWidthTwips = 6000;
inline constexpr int MainWindowInnerHeightTwips = 4500;

// Display resolution in dots per inch, or 96 when the display reports none.
float UsableDpi(float reportedDpi);
// The resolution a screen's size gives, whole dots per inch (screens report whole
// millimetres, so 1280 pixels over 339 mm read as 95.9); 0 when the size is unknown.
float ScreenDpi(int pixels, int millimetres);
// The resolution that desktop settings give (Xft.dpi) wins over the screen's; 96 without
// either.
float ChooseDpi(float desktopDpi, float screenDpi);
// The resolution a Wayland output's scale gives, 96 dpi at scale 1, whole dots per inch: the
// scale is the ratio of the output's pixels to its logical (desktop) size across; 0 when
// either is unknown.
float ScaleDpi(int nativePixels, int logicalPixels);
// A size in pixels at `dpi` in the logical units of a Wayland surface at the scale that `dpi`
// stands for (96 dpi per unit of scale), rounded to the nearest unit.
int LogicalSize(int pixels, float dpi);
// twips * dpi / 1440, rounded to the nearest pixel.
int TwipsToPixels(int twips, float dpi);
// points * dpi / 72, rounded to the nearest pixel.
int PointsToPixels(float points, float dpi);
// pixels of a 96-dpi display * dpi / 96, rounded to the nearest pixel.
int Pixels96ToPixels(int pixels, float dpi);
// The main window's inner size in pixels at `dpi`: its twips, rounded each.
ClientSize MainWindowPixels(float dpi);

// The X display's resolution: the desktop's Xft.dpi setting as the resource database holds it
// (null when there is none), else the screen's size; 96 without either. SDL's own figure
// comes from RandR outputs, which virtual and many real servers report at 96 whatever the
// screen is set to.
float X11Dpi(const char* xftDpi, int screenPixels, int screenMillimetres);

// The Wayland desktop's resolution: 96 dpi times the output's scale. SDL lists an output's
// own mode first and gives its logical size as the desktop mode, so their widths' ratio is
// the scale, fractional scales included. Where that cannot be read (0), what SDL reports
// (from the output's physical size), else 96. XWayland's Xft.dpi, when there is one, is not
// the compositor's.
float WaylandDpi(int outputModeWidth, int desktopModeWidth, float reportedDpi);

}  // namespace hillmesh
