// The guarded keyboard look-ups of wayland_keymap_guard.h. Each finds the library's own
// function once, through the dynamic linker's next definition after the program's.
#include "backends/sdl/wayland_keymap_guard.h"

#include <dlfcn.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace {

template <class Function>
Function* Library(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

using SymsByLevel = int(xkb_keymap*, xkb_keycode_t, xkb_layout_index_t, xkb_level_index_t,
                        const xkb_keysym_t**);
using UpdateMask = xkb_state_component(xkb_state*, xkb_mod_mask_t, xkb_mod_mask_t, xkb_mod_mask_t,
                                       xkb_layout_index_t, xkb_layout_index_t, xkb_layout_index_t);
using KeyForEach = void(xkb_keymap*, xkb_keymap_key_iter_t, void*);

}  // namespace

// Visible outside the program, so that the keymap library's callers find these first.
#pragma GCC visibility push(default)
extern "C" {

int xkb_keymap_key_get_syms_by_level(xkb_keymap* keymap, xkb_keycode_t key,
                                     xkb_layout_index_t layout, xkb_level_index_t level,
                                     const xkb_keysym_t** syms) {
  // Found once; the library stays loaded for as long as the program runs.
  static SymsByLevel* const library = Library<SymsByLevel>("xkb_keymap_key_get_syms_by_level");
  if (keymap == nullptr || library == nullptr) {
    *syms = nullptr;
    return 0;
  }
  // The library wraps the index as a signed number: XKB_LAYOUT_INVALID is -1, and -1 wraps to
  // one past the end of a key with one layout.
  if (static_cast<std::int32_t>(layout) < 0) layout = 0;
  return library(keymap, key, layout, level, syms);
}

xkb_state_component xkb_state_update_mask(xkb_state* state, xkb_mod_mask_t depressed,
                                          xkb_mod_mask_t latched, xkb_mod_mask_t locked,
                                          xkb_layout_index_t depressedLayout,
                                          xkb_layout_index_t latchedLayout,
                                          xkb_layout_index_t lockedLayout) {
  static UpdateMask* const library = Library<UpdateMask>("xkb_state_update_mask");
  if (state == nullptr || library == nullptr) return static_cast<xkb_state_component>(0);
  return library(state, depressed, latched, locked, depressedLayout, latchedLayout, lockedLayout);
}

void xkb_keymap_key_for_each(xkb_keymap* keymap, xkb_keymap_key_iter_t iter, void* data) {
  static KeyForEach* const library = Library<KeyForEach>("xkb_keymap_key_for_each");
  if (keymap == nullptr || library == nullptr) return;
  library(keymap, iter, data);
}

}  // extern "C"
#pragma GCC visibility pop

namespace hillmesh {

bool WaylandKeymapGuardInPlace() {
  return dlsym(RTLD_DEFAULT, "xkb_keymap_key_get_syms_by_level") ==
             reinterpret_cast<void*>(&xkb_keymap_key_get_syms_by_level) &&
         dlsym(RTLD_DEFAULT, "xkb_state_update_mask") ==
             reinterpret_cast<void*>(&xkb_state_update_mask) &&
         dlsym(RTLD_DEFAULT, "xkb_keymap_key_for_each") ==
             reinterpret_cast<void*>(&xkb_keymap_key_for_each);
}

}  // namespace hillmesh
