// When a present waits: a device that asked for presents in step with the display's retrace
// keeps to the refresh rate itself where the driver does not wait for the retrace, so that a
// software renderer does not draw (and burn a processor on) frames that no display shows.
// This is the rule alone: it reads no clock and sleeps not; the device does both (pure C++).
#pragma once

#include <chrono>
#include <cstdint>

namespace hillmesh {

using PresentClock = std::chrono::steady_clock;

// Refresh rate assumed when the display mode does not say.
inline constexpr std::int32_t FallbackRefreshHz = 60;
// Presents in a row, each far sooner than one refresh after the one before, that show the
// driver does not wait. Not one: a driver that queues frames lets its first few go at once.
inline constexpr std::int32_t ShortIntervalsThatShowNoWait = 8;

struct PresentPacing {
  bool AskedForRetrace = false;     // the swap effect asks for presents in step with the retrace
  bool DriverWaits = true;          // until the driver refuses the swap interval or shows otherwise
  PresentClock::duration Period{};  // one refresh of the display
  bool HasPresented = false;
  PresentClock::time_point LastReturn;  // when the previous present returned, before any sleep
  PresentClock::time_point Next;        // the earliest moment the next paced present returns
  std::int32_t ShortIntervals = 0;      // in a row, while the driver is still taken to wait
};

// `refreshHz` from the display mode (0 or less when unknown); `intervalHeld` false when the
// driver refused to wait for one retrace per present.
PresentPacing MakePresentPacing(bool askedForRetrace, bool intervalHeld, std::int32_t refreshHz);

// Called when a present has returned, at `now`; how long to sleep before the frame goes on.
// Sleeping longer than asked is absorbed by the next wait: paced presents keep to the refresh
// rate on average, and a frame that took longer than a refresh is not made up by a burst.
PresentClock::duration PaceAfterPresent(PresentPacing& pacing, PresentClock::time_point now);

}  // namespace hillmesh
