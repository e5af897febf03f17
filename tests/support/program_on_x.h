// The opening every test of a real program on an X server shares: its own connection, the
// program started as a child, its window found by pid, on screen with its caption, and the
// waits on its picture and on its start-up message. A fixture derives from it over the
// GoogleTest base it needs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/overlay_pixels.h"
#include "support/picture_waits.h"
#include "support/program_facts.h"
#include "support/rgb_image.h"
#include "support/spawned_program.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

template <class Base = ::testing::Test>
class ProgramOnX : public Base {
 protected:
  // The test's own connection to the server DISPLAY names.
  void Connect() {
    std::string error;
    display_ = x11probe::OpenDisplay(error);
    ASSERT_NE(display_, nullptr) << error;
  }

  // Starts `path` with `environment`, its standard error into `errors`, and waits for its
  // window on screen with `caption`.
  void StartProgram(const std::filesystem::path& path, std::vector<std::string> environment,
                    const std::filesystem::path& errors,
                    std::string_view caption = facts::Caption) {
    program_.emplace(path.string(), std::move(environment), errors.string());
    ASSERT_GT(program_->Pid(), 0);
    window_ = x11probe::FindWindowByPid(display_.get(), program_->Pid());
    ASSERT_NE(window_, 0u) << "no window for " << path;
    ASSERT_TRUE(x11probe::WaitForOnScreen(display_.get(), window_));
    ASSERT_TRUE(x11probe::WaitForCaption(display_.get(), window_, caption))
        << "caption: " << x11probe::Caption(display_.get(), window_);
  }

  // The start-up message, once it is on screen; its window in `box`.
  void WaitForStartUpMessage(x11probe::XWindow& box, const std::filesystem::path& errors) {
    box = x11probe::FindWindowByCaption(display_.get(), "Error");
    ASSERT_NE(box, 0u) << "no start-up message; the program said: " << ReadWholeFile(errors);
    ASSERT_TRUE(x11probe::WaitForOnScreen(display_.get(), box));
  }

  // The first frames are drawn once the overlay's first line shows.
  void WaitForOverlay() {
    ASSERT_TRUE(WaitFor([](const RgbImage& image) { return FirstLineAmber(image) > 10; }))
        << "no overlay in the window";
  }

  RgbImage Capture() { return x11probe::CaptureWindow(display_.get(), window_); }

  template <class Predicate>
  bool WaitFor(Predicate&& predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return WaitForPicture([this] { return Capture(); }, predicate, timeout);
  }

  // The picture once it is still below the overlay.
  RgbImage SettledBelowOverlay(std::chrono::milliseconds timeout, IfUnsettled ifUnsettled) {
    return SettledPicture(
        [this] { return Capture(); },
        [](const RgbImage& a, const RgbImage& b) { return DifferingBelowOverlay(a, b); }, timeout,
        ifUnsettled);
  }

  void Tap(x11probe::XKeySym key) { ASSERT_TRUE(x11probe::TapKey(display_.get(), key)); }

  std::shared_ptr<x11probe::XDisplay> display_;
  std::optional<SpawnedProgram> program_;
  x11probe::XWindow window_ = 0;
};

}  // namespace hillmesh
