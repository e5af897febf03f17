// The resolution rules of display_resolution.h.
#include "backends/sdl/display_resolution.h"

#include <cmath>

namespace hillmesh {

// Unknown resolutions travel through these rules as 0: ScreenDpi and ScaleDpi return it for sizes
// they cannot use, and ChooseDpi passes over it to the next source and at last to 96. The
// conversions below then turn sizes into whole pixels or units with the resolution chosen.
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
  // An output 2880 pixels wide with a logical width of 1920 gives 144.
  return static_cast<float>(std::lround(96.0 * nativePixels / logicalPixels));
}

int LogicalSize(int pixels, float dpi) {
  // UsableDpi keeps the divisor above zero: 300 pixels become 200 units at 144 dpi and stay 300 at
  // 0 dpi.
  return static_cast<int>(std::lround(static_cast<double>(pixels) * 96.0 / UsableDpi(dpi)));
}

int TwipsToPixels(int twips, float dpi) {
  // Here and in the two conversions below, dpi is used as given, with no fallback to 96, so 0 dpi
  // gives 0 pixels.
  return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int PointsToPixels(float points, float dpi) {
  return static_cast<int>(std::lround(static_cast<double>(points) * dpi / 72.0));
}

int Pixels96ToPixels(int pixels, float dpi) {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * dpi / 96.0));
}

}  // namespace hillmesh
