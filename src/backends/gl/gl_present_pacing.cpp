// The present-pacing rule of gl_present_pacing.h.
#include "backends/gl/gl_present_pacing.h"

namespace hillmesh {

// Builds the pacing state, which PaceAfterPresent then updates at each present: it relies on the
// driver until a run of short intervals disproves that, then keeps its own deadlines in Next.
PresentPacing MakePresentPacing(bool askedForRetrace, bool intervalHeld, std::int32_t refreshHz) {
  PresentPacing pacing;
  pacing.AskedForRetrace = askedForRetrace;
  pacing.DriverWaits = intervalHeld;
  const std::int32_t hz = refreshHz > 0 ? refreshHz : FallbackRefreshHz;
  pacing.Period = std::chrono::duration_cast<PresentClock::duration>(std::chrono::seconds(1)) / hz;
  return pacing;
}

PresentClock::duration PaceAfterPresent(PresentPacing& pacing, PresentClock::time_point now) {
  if (!pacing.AskedForRetrace) return PresentClock::duration::zero();
  const bool first = !pacing.HasPresented;
  const PresentClock::duration interval = now - pacing.LastReturn;
  pacing.HasPresented = true;
  pacing.LastReturn = now;
  if (pacing.DriverWaits) {
    // A driver that waits never returns twice within half a refresh, once its queue is full.
    if (first || interval * 2 >= pacing.Period) {
      pacing.ShortIntervals = 0;
      return PresentClock::duration::zero();
    }
    // At 60 Hz an interval under about 8.3 ms counts as short; one longer interval restarts the
    // run at zero.
    if (++pacing.ShortIntervals < ShortIntervalsThatShowNoWait) {
      return PresentClock::duration::zero();
    }
    pacing.DriverWaits = false;
    pacing.Next = now;
  }
  if (first || now >= pacing.Next) {
    pacing.Next = now + pacing.Period;
    return PresentClock::duration::zero();
  }
  const PresentClock::duration wait = pacing.Next - now;
  // Stepping from the old deadline, not from now, lets the next wait shrink by any oversleep.
  pacing.Next += pacing.Period;
  return wait;
}

}  // namespace hillmesh
