// The resolution rules of display_resolution.h.
#include "backends/desktop/display_resolution.h"

#include <cmath>

#include "backends/desktop/setting_number.h"

namespace hillmesh {

// Settles on a dpi from what a display reports and converts sizes at that dpi. X11Dpi and
// WaylandDpi each work out a preferred figure and a fallback and hand both to ChooseDpi, for which
// 0 means unknown and 96 is the last resort. The conversions to pixels use the dpi as given, so
// callers pass one already settled.
float UsableDpi(float reportedDpi) {
  return std::isfinite(reportedDpi) && reportedDpi > 0.0f ? reportedDpi : 96.0f;
}

float ScreenDpi(int pixels, int millimetres) {
  if (pixels <= 0 || millimetres <= 0) return 0.0f;
  return static_cast<float>(std::lround(pixels * 25.4 / millimetres));
}

float ChooseDpi(float desktopDpi, float screenDpi) {
  if (std::isfinite(desktopDpi) && desktopDpi > 0.0f) return desktopDpi;
  return UsableDpi(screenDpi);
}

float ScaleDpi(int nativePixels, int logicalPixels) {
  if (nativePixels <= 0 || logicalPixels <= 0) return 0.0f;
  // The double 96.0 comes first, so the ratio keeps its fraction: 2880 over 1920 gives 144, where
  // dividing the integers first would give 96.
  return static_cast<float>(std::lround(96.0 * nativePixels / logicalPixels));
}

int LogicalSize(int pixels, float dpi) {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * 96.0 / UsableDpi(dpi)));
}

int TwipsToPixels(int twips, float dpi) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int PointsToPixels(float points, float dpi) {
  return static_cast<int>(std::lround(static_cast<double>(points) * dpi / 72.0));
}

int Pixels96ToPixels(int pixels, float dpi) {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * dpi / 96.0));
}

ClientSize MainWindowPixels(float dpi) {
  // At 96 dpi this is 400 by 300 pixels, at 144 dpi 600 by 450.
  return {TwipsToPixels(MainWindowInnerWidthTwips, dpi),
          TwipsToPixels(MainWindowInnerHeightTwips, dpi)};
}

float X11Dpi(const char* xftDpi, int screenPixels, int screenMillimetres) {
  // The program runs with the user's numeric locale, where 96.5 may be written 96,5.
  const float desktop = xftDpi != nullptr ? SettingNumber(xftDpi) : 0.0f;
  return ChooseDpi(desktop, ScreenDpi(screenPixels, screenMillimetres));
}

float WaylandDpi(int outputModeWidth, int desktopModeWidth, float reportedDpi) {
  return ChooseDpi(ScaleDpi(outputModeWidth, desktopModeWidth), reportedDpi);
}

}  // namespace hillmesh
