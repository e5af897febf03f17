// The caption pacing rule of caption_pacing.h.
#include "backends/desktop/caption_pacing.h"

namespace hillmesh {

namespace {

bool NewCaption(CaptionPacing& pacing, std::int32_t now) {
  if (pacing.Route == CaptionRoute::SdlTitle) return true;
  // The oldest caption that SDL's title lacks starts the wait, not the latest: a stream of
  // captions still reaches the title bar once a frame.
  if (!pacing.TitleBehind) pacing.PendingSince = now;
  pacing.TitleBehind = true;
  pacing.CaptionSinceEventPass = true;
  if (!TitleDue(pacing.PendingSince, now)) return false;
  pacing.TitleBehind = false;
  return true;
}

}  // namespace

bool TitleGoesNow(CaptionPacing& pacing, CaptionMoment moment, std::int32_t now) {
  if (moment == CaptionMoment::NewCaption) return NewCaption(pacing, now);
  if (moment == CaptionMoment::EventPass) {
    // The passes of a progress update, where a caption comes before each, are not quiet.
    const bool afterCaption = pacing.CaptionSinceEventPass;
    pacing.CaptionSinceEventPass = false;
    if (afterCaption) return false;
  }
  if (!pacing.TitleBehind) return false;
  pacing.TitleBehind = false;
  return true;
}

bool TitleDue(std::int32_t pendingSince, std::int32_t now) {
  const auto waited = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                                static_cast<std::uint32_t>(pendingSince));
  return waited >= TitleIntervalMs || waited < 0;
}

}  // namespace hillmesh
