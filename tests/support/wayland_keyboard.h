// A keyboard on a Wayland compositor's seat for tests, as a real one is: it gives key
// positions (Linux input codes such as KEY_P) and the compositor and its clients read what the
// keys mean from its layout, an XKB keymap made from a layout name ("us", "ru"). It stays on
// the seat for as long as it lives, so that a client has a keyboard from its start. Needs a
// compositor with the virtual-keyboard protocol (sway). Reaches it through WAYLAND_DISPLAY.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hillmesh {

class WaylandKeyboard {
 public:
  // Empty, with the reason in Error(), when the compositor or the layout is not there.
  explicit WaylandKeyboard(const std::string& layout = "us");
  ~WaylandKeyboard();
  WaylandKeyboard(const WaylandKeyboard&) = delete;
  WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

  bool Ready() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // The keysym name ("p", "Cyrillic_ze") that the layout gives the key at `code` unshifted.
  std::string KeysymName(std::uint32_t code) const;
  // Pressed, then released, and both delivered to the compositor.
  bool Tap(std::uint32_t code);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::string error_;
};

}  // namespace hillmesh
