// A keyboard on a Wayland compositor's seat for tests, as a real one is: it gives key
// positions (Linux input codes such as KEY_P) and the compositor and its clients read what the
// keys mean from its layout, an XKB keymap made from a layout name ("us", "ru"). It stays on
// the seat for as long as it lives, so that a client has a keyboard from its start. Or, as
// typing tools make one, a keyboard whose keymap names no layout and holds only the keys it
// types, which may press its first key at once, as it appears. Needs a compositor with the
// virtual-keyboard protocol (sway). Reaches it through WAYLAND_DISPLAY.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hillmesh {

class WaylandKeyboard {
 public:
  // Empty, with the reason in Error(), when the compositor or the layout is not there.
  explicit WaylandKeyboard(const std::string& layout = "us");
  // The typing tool's keyboard: the key at Linux code i + 1 types `keysyms[i]` (keysym names,
  // "s"); with `pressedAtStart`, that key goes down with the keymap, before the compositor has
  // told any client of the keyboard.
  struct TypingTool {
    std::vector<std::string> Keysyms;
    std::optional<std::uint32_t> PressedAtStart;
  };
  explicit WaylandKeyboard(const TypingTool& tool);
  ~WaylandKeyboard();
  WaylandKeyboard(const WaylandKeyboard&) = delete;
  WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

  bool Ready() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // The keysym name ("p", "Cyrillic_ze") that the layout gives the key at `code` unshifted.
  std::string KeysymName(std::uint32_t code) const;
  // Pressed, then released, and both delivered to the compositor.
  bool Tap(std::uint32_t code);
  // Released and delivered.
  bool Release(std::uint32_t code);

 private:
  struct Connection;
  // Connects, makes the keyboard, hands it `keymap` and, when given, presses `pressed`.
  void Open(const std::optional<std::uint32_t>& pressed);

  std::unique_ptr<Connection> connection_;
  std::string error_;
};

}  // namespace hillmesh
