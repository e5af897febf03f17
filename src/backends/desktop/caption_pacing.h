// When SDL's title takes the latest caption: a progress update sets a caption after every row,
// and each title costs the program a title-bar redraw where it draws its own title bar
// (Wayland) or two property changes and a flush, each change coming back as an event (X11):
// several times the row itself. The rule alone: it reads no clock and sets no title; the window
// system does both (pure C++).
#pragma once

#include <cstdint>

namespace hillmesh {

// A frame's time: no title bar shows more than one title a frame.
inline constexpr std::int32_t TitleIntervalMs = 16;

// How a caption reaches the title bar on a display (one of its traits).
enum class CaptionRoute {
  SdlTitle,  // SDL's title at once
  // X11 and Wayland: a caption waits up to a frame's time for the next, or for the next quiet
  // moment, and only the latest goes to SDL's title. The last caption of an update goes at the
  // run loop's input check that follows it.
  PacedSdlTitle,
};

// Where the window system tells the rule that something happened. All but a new caption and
// an event pass that follows a caption are quiet moments.
enum class CaptionMoment { NewCaption, InputCheck, EventPass, MessageBox, ShowWindow };

struct CaptionPacing {
  CaptionRoute Route = CaptionRoute::SdlTitle;
  bool TitleBehind = false;            // SDL's title is not yet the latest caption
  std::int32_t PendingSince = 0;       // tick of the oldest caption that SDL's title lacks
  bool CaptionSinceEventPass = false;  // a caption came after the last event pass began
};

// Whether SDL's title takes the latest caption at `moment`, at tick `now` (milliseconds);
// the pacing notes what happened.
bool TitleGoesNow(CaptionPacing& pacing, CaptionMoment moment, std::int32_t now);

// Whether a title that has waited since tick `pendingSince` is due at tick `now`: once a
// frame's time has passed. Ticks wrap; only the difference counts, and a clock that ran
// backwards does not hold a title back.
bool TitleDue(std::int32_t pendingSince, std::int32_t now);

}  // namespace hillmesh
