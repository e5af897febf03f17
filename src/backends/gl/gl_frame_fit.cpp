// The fitting rule of gl_frame_fit.h.
#include "backends/gl/gl_frame_fit.h"

#include <algorithm>
#include <cstdint>

namespace hillmesh {

FrameRect FitFrame(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
  if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  // The axis that limits the scale is filled exactly; the other side, frame * window / frame
  // of the limiting axis, rounded in whole numbers (64 bits, no overflow for any int sizes).
  const auto fw = static_cast<std::int64_t>(frameWidth);
  const auto fh = static_cast<std::int64_t>(frameHeight);
  const auto ww = static_cast<std::int64_t>(windowWidth);
  const auto wh = static_cast<std::int64_t>(windowHeight);
  FrameRect r;
  if (ww * fh <= wh * fw) {  // the width limits the scale: the frame spans it
    r.Width = windowWidth;
    r.Height = static_cast<int>(std::min<std::int64_t>(wh, (2 * fh * ww + fw) / (2 * fw)));
  } else {
    r.Height = windowHeight;
    r.Width = static_cast<int>(std::min<std::int64_t>(ww, (2 * fw * wh + fh) / (2 * fh)));
  }
  r.X = (windowWidth - r.Width) / 2;
  r.Y = (windowHeight - r.Height) / 2;
  return r;
}

}  // namespace hillmesh
