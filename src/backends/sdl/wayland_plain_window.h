// A Wayland window that needs no OpenGL, for a session where EGL cannot start: every window
// SDL makes on Wayland needs EGL. It shows a black area of a fixed size with the main window's
// caption and app id and tells when the compositor asks it to close; it takes no input, draws
// nothing else and has no decorations of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/result_codes.h"

namespace hillmesh {

class WaylandPlainWindow {
 public:
  ~WaylandPlainWindow();
  WaylandPlainWindow(const WaylandPlainWindow&) = delete;
  WaylandPlainWindow& operator=(const WaylandPlainWindow&) = delete;

  // Connects to the session's compositor (WAYLAND_DISPLAY) and makes the window, not yet
  // shown; `width` and `height` are in the compositor's logical units. A failure says why.
  static Result Open(const std::string& caption, const std::string& appId, int width, int height,
                     std::unique_ptr<WaylandPlainWindow>& out);

  // Shows the window and waits for the compositor to take it.
  void Show();
  void Hide();
  void SetCaption(const std::string& caption);
  // Handles what the compositor has sent, without waiting; true once it asked for a close.
  bool CloseRequested();

  struct Objects;

 private:
  explicit WaylandPlainWindow(std::unique_ptr<Objects> objects);
  std::unique_ptr<Objects> objects_;
};

}  // namespace hillmesh
