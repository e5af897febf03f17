// Polling a viewer's picture until it shows something or stops changing, for tests that each
// capture the picture their own way (an X window, a sway output). Polls against a deadline; it
// opens no window and knows no server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "support/rgb_image.h"

namespace hillmesh {

// True once a capture that is not empty satisfies `predicate`; false at the deadline.
template <class Capture, class Predicate>
bool WaitForPicture(Capture&& capture, Predicate&& predicate, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  do {
    const RgbImage image = capture();
    if (!image.Pixels.empty() && predicate(image)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < deadline);
  return false;
}

enum class IfUnsettled { Fail, ReturnLast };

// The picture once two captures 150 ms apart agree (`differing` counts zero pixels between
// them), or the last capture at the deadline.
template <class Capture, class Differing>
RgbImage SettledPicture(Capture&& capture, Differing&& differing, std::chrono::milliseconds timeout,
                        IfUnsettled ifUnsettled) {
  using Clock = std::chrono::steady_clock;
  RgbImage last = capture();
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    RgbImage next = capture();
    if (differing(last, next) == 0) return next;
    last = std::move(next);
  }
  if (ifUnsettled == IfUnsettled::Fail)
    ADD_FAILURE() << "the picture had not settled after "
                  << std::chrono::duration_cast<std::chrono::seconds>(timeout).count() << " s";
  return last;
}

}  // namespace hillmesh
