// What tests need from a sway compositor: its windows with their title, app_id, pid, place and
// inner size (swaymsg's tree), the pixels of a part of the output (grim), and commands to it
// (swaymsg: close a window, make it float at a chosen size). It reaches the compositor through
// WAYLAND_DISPLAY and SWAYSOCK as the sway fixture records them. Every wait polls with a
// deadline. Sends no keys (see wayland_keyboard.h).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/rgb_image.h"

namespace hillmesh {

namespace swayprobe {

using Millis = std::chrono::milliseconds;
inline constexpr Millis DefaultTimeout{10000};

struct OutputRect {
  int X = 0;  // pixels from the output's left edge
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

struct SwayWindow {
  long Id = 0;   // the compositor's container id
  long Pid = 0;  // the client's process
  std::string Title;
  std::string AppId;
  OutputRect Inner;  // the client's area, without borders, in output coordinates
  bool Focused = false;
  bool Floating = false;
};

// Every client window in the compositor's tree; empty, with the reason in `error`, when the
// tree cannot be read.
std::vector<SwayWindow> Windows(std::string& error);
// The same of `tree`, the text of the compositor's get_tree answer; empty, with the reason in
// `error`, when it is not JSON.
std::vector<SwayWindow> WindowsInTree(const std::string& tree, std::string& error);
// The window of process `pid` now; an empty record when it has none.
SwayWindow WindowOf(long pid);
// The window of process `pid` as the compositor shows it now; empty when it has none.
RgbImage CaptureWindowOf(long pid);
// The window of process `pid`, once it is there.
std::optional<SwayWindow> WaitForWindow(long pid, Millis timeout = DefaultTimeout);
bool WaitForTitle(long pid, std::string_view title, Millis timeout = DefaultTimeout);
// The window of `pid` once its inner area is `width` x `height`.
std::optional<SwayWindow> WaitForInnerSize(long pid, int width, int height,
                                           Millis timeout = DefaultTimeout);
// True once no window of `pid` is left.
bool WaitForWindowGone(long pid, Millis timeout = DefaultTimeout);

// Makes the window of `pid` float with an inner area of `width` x `height` and waits until it
// has it. A client that answers a configure late may still commit at the size it had before,
// and a floating window then takes that size: the request is made again until the deadline.
bool FloatAtSize(long pid, int width, int height, Millis timeout = DefaultTimeout);

// Runs a sway command ("[pid=N] kill") through swaymsg; false, with its answer in `error`, when
// sway refuses it or no window matches.
bool Command(const std::string& command, std::string& error);
// As the compositor shows it now; empty (with the reason) when it cannot be taken.
RgbImage Capture(const OutputRect& rect, std::string& error);

}  // namespace swayprobe

}  // namespace hillmesh
