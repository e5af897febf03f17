// The test keyboard of wayland_keyboard.h, speaking the virtual-keyboard protocol itself.
#include "support/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace hillmesh {

// The virtual-keyboard protocol (zwp_virtual_keyboard_unstable_v1), written out here: version 1
// of the manager's one request and the keyboard's four.
namespace {

// Declared ahead of its definition because the manager's request below takes its address, as the
// type of the object that the request creates.
extern const wl_interface VirtualKeyboardInterface;
// One entry per argument of the signature "on": the seat object, then the new keyboard's id.
const wl_interface* ManagerRequestTypes[] = {&wl_seat_interface, &VirtualKeyboardInterface};
const wl_message ManagerRequests[] = {{"create_virtual_keyboard", "on", ManagerRequestTypes}};
const wl_interface VirtualKeyboardManagerInterface = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, ManagerRequests, 0, nullptr};

// One array serves all the keyboard's requests: the longest signature, "uuuu", reads four entries,
// and no argument here is an object that would need an interface.
const wl_interface* NoTypes[] = {nullptr, nullptr, nullptr, nullptr};
// A request's place in this array is the opcode that goes over the wire, so the order must match
// the protocol. "modifiers" is never sent here, but without its entry "destroy" would move from 3
// to 2.
const wl_message KeyboardRequests[] = {{"keymap", "uhu", NoTypes},
                                       {"key", "uuu", NoTypes},
                                       {"modifiers", "uuuu", NoTypes},
                                       {"destroy", "", NoTypes}};
const wl_interface VirtualKeyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4,
                                               KeyboardRequests,          0, nullptr};

enum : std::uint32_t { CreateVirtualKeyboard = 0 };
enum : std::uint32_t { SendKeymap = 0, SendKey = 1, Destroy = 3 };
constexpr std::uint32_t KeymapFormatXkbV1 = 1;
constexpr std::uint32_t Released = 0, Pressed = 1;
// XKB numbers keys eight above the Linux input codes.
constexpr std::uint32_t XkbKeycodeOffset = 8;

}  // namespace

// The compositor's objects and the keymap behind one keyboard. Each pointer starts null and is set
// as construction gets to it, so the destructor can clean up after a constructor that stopped at
// any step.
struct WaylandKeyboard::Connection {
  wl_display* Display = nullptr;
  wl_registry* Registry = nullptr;
  wl_seat* Seat = nullptr;
  wl_proxy* Manager = nullptr;
  wl_proxy* Keyboard = nullptr;
  xkb_context* Context = nullptr;
  xkb_keymap* Keymap = nullptr;
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();

  ~Connection() {
    if (Keyboard != nullptr) {
      // Sends the destroy request and frees the proxy in one call. The manager has no such request
      // in its table, so its proxy is only freed on this side.
      wl_proxy_marshal_flags(Keyboard, Destroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    }
    if (Manager != nullptr) wl_proxy_destroy(Manager);
    if (Seat != nullptr) wl_seat_destroy(Seat);
    if (Registry != nullptr) wl_registry_destroy(Registry);
    if (Display != nullptr) {
      // Flushes the destroy request and waits until the compositor has handled it; a disconnect
      // alone could drop what is still buffered.
      wl_display_roundtrip(Display);
      wl_display_disconnect(Display);
    }
    if (Keymap != nullptr) xkb_keymap_unref(Keymap);
    if (Context != nullptr) xkb_context_unref(Context);
  }

  // Runs inside the first roundtrip of Open, once per global that the compositor announces. The
  // first seat is kept and later ones are passed over.
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t) {
    auto* self = static_cast<Connection*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->Seat == nullptr) {
      self->Seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, VirtualKeyboardManagerInterface.name) == 0) {
      self->Manager = static_cast<wl_proxy*>(
          wl_registry_bind(registry, name, &VirtualKeyboardManagerInterface, 1));
    }
  }
  // Does nothing, but libwayland aborts when an event arrives whose listener entry is null.
  static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

  // Milliseconds since this connection was made, as key events carry them; only differences
  // between them mean anything. The cast wraps after about 49 days.
  std::uint32_t Time() const {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - Start)
                                          .count());
  }
};

namespace {

// A keymap as typing tools write one: a keycode per key, the standard types and compatibility
// rules, and each key's one symbol, with no layout name.
std::string TypingToolKeymap(const std::vector<std::string>& keysyms) {
  // For the keysyms "s" and "t" this gives <K1> = 9 and <K2> = 10, which are Linux codes 1 and 2,
  // and a maximum of 11. The names tie each keycode to its symbol line, so both must be built from
  // the same index.
  std::string keycodes, symbols;
  for (std::size_t i = 0; i < keysyms.size(); ++i) {
    const std::string name = "<K" + std::to_string(i + 1) + ">";
    keycodes += name + " = " + std::to_string(i + 1 + XkbKeycodeOffset) + ";\n";
    symbols += "key " + name + " {[ " + keysyms[i] + " ]};\n";
  }
  return "xkb_keymap {\nxkb_keycodes \"(unnamed)\" {\nminimum = 8;\nmaximum = " +
         std::to_string(keysyms.size() + 1 + XkbKeycodeOffset) + ";\n" + keycodes +
         "};\nxkb_types \"(unnamed)\" { include \"complete\" };\n"
         "xkb_compatibility \"(unnamed)\" { include \"complete\" };\n"
         "xkb_symbols \"(unnamed)\" {\n" +
         symbols + "};\n};\n";
}

}  // namespace

// Compiles the keymap before it touches the compositor, so an unknown layout is reported even
// where no compositor runs. Every early return leaves error_ set, which is what makes Ready()
// false.
WaylandKeyboard::WaylandKeyboard(const std::string& layout)
    : connection_(std::make_unique<Connection>()) {
  Connection& c = *connection_;
  c.Context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", ""};
  if (c.Context != nullptr) {
    c.Keymap = xkb_keymap_new_from_names(c.Context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  if (c.Keymap == nullptr) {
    error_ = "no XKB keymap for the layout '" + layout + "'";
    return;
  }
  Open(std::nullopt);
}

WaylandKeyboard::WaylandKeyboard(const TypingTool& tool)
    : connection_(std::make_unique<Connection>()) {
  Connection& c = *connection_;
  c.Context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const std::string text = TypingToolKeymap(tool.Keysyms);
  if (c.Context != nullptr) {
    c.Keymap = xkb_keymap_new_from_string(c.Context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                          XKB_KEYMAP_COMPILE_NO_FLAGS);
  }
  if (c.Keymap == nullptr) {
    error_ = "the typing tool's keymap does not compile";
    return;
  }
  // A keymap that names its layout would not be the case this constructor exists for, so the
  // name's absence is checked on the compiled result and not taken for granted from the text.
  if (xkb_keymap_layout_get_name(c.Keymap, 0) != nullptr) {
    error_ = "the typing tool's keymap names a layout";
    return;
  }
  Open(tool.PressedAtStart);
}

// Needs a compiled c.Keymap. The order is fixed: the globals give the seat and the manager, these
// give the keyboard, and the keyboard needs its keymap before any key.
void WaylandKeyboard::Open(const std::optional<std::uint32_t>& pressed) {
  Connection& c = *connection_;
  c.Display = wl_display_connect(nullptr);
  if (c.Display == nullptr) {
    error_ = "cannot reach the compositor (WAYLAND_DISPLAY)";
    return;
  }
  // Static because libwayland keeps the pointer and not a copy: the listener must outlive the
  // registry.
  static const wl_registry_listener listener = {&Connection::Global, &Connection::GlobalRemove};
  c.Registry = wl_display_get_registry(c.Display);
  wl_registry_add_listener(c.Registry, &listener, &c);
  // The compositor answers the registry request with all its current globals before it answers
  // this roundtrip, so afterwards a null Seat or Manager means that it has none.
  wl_display_roundtrip(c.Display);
  if (c.Seat == nullptr || c.Manager == nullptr) {
    error_ = "the compositor offers no seat or no virtual keyboards";
    return;
  }
  // The null after the seat holds the place of the new id, which libwayland fills in.
  c.Keyboard = wl_proxy_marshal_flags(c.Manager, CreateVirtualKeyboard, &VirtualKeyboardInterface,
                                      1, 0, c.Seat, nullptr);

  char* text = xkb_keymap_get_as_string(c.Keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  const std::size_t size = std::strlen(text) + 1;  // the compositor reads it with its end
  const int fd = memfd_create("hillmesh-test-keymap", MFD_CLOEXEC);
  // A short write counts as a failure too, since the compositor is told the full size.
  const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
  std::free(text);
  if (!written) {
    if (fd >= 0) close(fd);
    error_ = "cannot hand over the keymap";
    return;
  }
  wl_proxy_marshal_flags(c.Keyboard, SendKeymap, nullptr, 1, 0, KeymapFormatXkbV1, fd,
                         static_cast<std::uint32_t>(size));
  // libwayland duplicated the descriptor when it queued the request, so this copy can go at once.
  close(fd);
  // Queued right behind the keymap with no roundtrip between, so the compositor meets both in one
  // go and in this order.
  if (pressed)
    wl_proxy_marshal_flags(c.Keyboard, SendKey, nullptr, 1, 0, c.Time(), *pressed, Pressed);
  // Negative when the connection broke, which includes a protocol error raised by any request
  // above.
  if (wl_display_roundtrip(c.Display) < 0) error_ = "the compositor refused the keyboard";
}

// Defined here, where Connection is a complete type; unique_ptr cannot delete it from the header.
WaylandKeyboard::~WaylandKeyboard() = default;

// Asks the local keymap, not the compositor, so it works even when Open failed. KEY_P, Linux code
// 25, is looked up as XKB keycode 33 in the first layout at level 0, the unshifted one. A key
// without a symbol gives an empty name.
std::string WaylandKeyboard::KeysymName(std::uint32_t code) const {
  if (connection_->Keymap == nullptr) return {};
  const xkb_keysym_t* syms = nullptr;
  if (xkb_keymap_key_get_syms_by_level(connection_->Keymap, code + XkbKeycodeOffset, 0, 0, &syms) <
      1)
    return {};
  char name[64];
  xkb_keysym_get_name(syms[0], name, sizeof name);
  return name;
}

// The roundtrip between press and release lets the compositor handle the press first. When it
// fails, the connection is lost and no release is tried.
bool WaylandKeyboard::Tap(std::uint32_t code) {
  if (!Ready()) return false;
  Connection& c = *connection_;
  wl_proxy_marshal_flags(c.Keyboard, SendKey, nullptr, 1, 0, c.Time(), code, Pressed);
  if (wl_display_roundtrip(c.Display) < 0) return false;
  return Release(code);
}

// Also lets go of a key that was pressed at the start, which otherwise stays down while the
// keyboard lives.
bool WaylandKeyboard::Release(std::uint32_t code) {
  if (!Ready()) return false;
  Connection& c = *connection_;
  wl_proxy_marshal_flags(c.Keyboard, SendKey, nullptr, 1, 0, c.Time(), code, Released);
  return wl_display_roundtrip(c.Display) >= 0;
}

}  // namespace hillmesh
