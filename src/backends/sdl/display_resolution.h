// The display's resolution and the sizes that follow from it: dots per inch from an X
// screen's size or a Wayland output's scale, and twips, points and 96-dpi pixels in pixels.
// Pure C++: it asks no server; the display traits read what these rules are given.
#pragma once

namespace hillmesh {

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

}  // namespace hillmesh
