// The guarded keyboard look-ups, called as SDL calls them, on a typing tool's keymap written
// out here (one key, code 9, typing "s"; no layout name) and on what a keyboard without a
// keymap leaves SDL: no state, no keymap.
#include "backends/sdl/wayland_keymap_guard.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

namespace hillmesh {

namespace {

constexpr const char* TypingToolKeymap =
    "xkb_keymap {\n"
    "xkb_keycodes \"(unnamed)\" { minimum = 8; maximum = 9; <K1> = 9; };\n"
    "xkb_types \"(unnamed)\" { include \"complete\" };\n"
    "xkb_compatibility \"(unnamed)\" { include \"complete\" };\n"
    "xkb_symbols \"(unnamed)\" { key <K1> {[ s ]}; };\n"
    "};\n";

TEST(WaylandKeymapGuard, IsWhereSdlLooksTheFunctionsUp) {
  EXPECT_TRUE(WaylandKeymapGuardInPlace());
}

TEST(WaylandKeymapGuard, AKeyOfOneLayoutIsLookedUpInItBeforeAnyLayoutIsKnown) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  ASSERT_NE(context, nullptr);
  xkb_keymap* keymap = xkb_keymap_new_from_string(
      context, TypingToolKeymap, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  ASSERT_NE(keymap, nullptr);
  ASSERT_EQ(xkb_keymap_layout_get_name(keymap, 0), nullptr);
  ASSERT_EQ(xkb_keymap_num_layouts_for_key(keymap, 9), 1u);
  const xkb_keysym_t* syms = nullptr;
  // As SDL asks before the first modifiers event: the key's one layout, not one past it.
  ASSERT_EQ(xkb_keymap_key_get_syms_by_level(keymap, 9, XKB_LAYOUT_INVALID, 0, &syms), 1);
  EXPECT_EQ(syms[0], XKB_KEY_s);
  // Layouts the library wraps correctly still reach it: 1 wraps to 0.
  syms = nullptr;
  ASSERT_EQ(xkb_keymap_key_get_syms_by_level(keymap, 9, 1, 0, &syms), 1);
  EXPECT_EQ(syms[0], XKB_KEY_s);
  // A key the keymap does not have has no symbols.
  EXPECT_EQ(xkb_keymap_key_get_syms_by_level(keymap, 10, 0, 0, &syms), 0);
  EXPECT_EQ(syms, nullptr);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
}

TEST(WaylandKeymapGuard, WithoutAKeymapNothingIsLookedUpOrUpdated) {
  const xkb_keysym_t* syms = reinterpret_cast<const xkb_keysym_t*>(&syms);
  EXPECT_EQ(xkb_keymap_key_get_syms_by_level(nullptr, 9, 0, 0, &syms), 0);
  EXPECT_EQ(syms, nullptr);
  EXPECT_EQ(xkb_state_update_mask(nullptr, 1, 0, 0, 0, 0, 0), 0);
  int visited = 0;
  xkb_keymap_key_for_each(
      nullptr, [](xkb_keymap*, xkb_keycode_t, void* data) { ++*static_cast<int*>(data); },
      &visited);
  EXPECT_EQ(visited, 0);
}

}  // namespace

}  // namespace hillmesh
