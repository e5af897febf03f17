#!/usr/bin/env bash
# Builds a tiny tree with one allowed include per rule and one planted fault per rule, runs
# the layer check on it, and expects it to fail naming exactly the planted lines.
#   planted_includes_test.sh CHECK-LAYERS WORK-DIR
set -euo pipefail
check=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"

put() {  # put FILE LINE...: a file whose lines are the includes given
  mkdir -p "$(dirname "$1")"
  local file=$1
  shift
  printf '%s\n' "$@" >"$file"
}

put src/records/vectors.h '#pragma once'
put src/model/patch.h '#include "records/vectors.h"'
put src/model/uniform_random.h '#pragma once'
put src/mesh/tessellate.h '#include "model/patch.h"'
put src/platform/d3d8.h '#include "records/vectors.h"'
put src/backends/texture_file/texture_file.h '#include "platform/d3d8.h"' '#include <SDL.h>'
put src/backends/gl/gl_device.h '#include "platform/d3d8.h"' '#include "backends/texture_file/texture_file.h"' '#include <GL/gl.h>'
put src/backends/desktop/display_resolution.h '#include "platform/d3d8.h"'
put src/backends/sdl/sdl_window_system.h '#include "model/uniform_random.h"' '#include <SDL.h>' '#include <X11/Xlib.h>' '#include "backends/desktop/display_resolution.h"'
put src/backends/sdl/wayland_plain_window.cpp '#include <wayland-client.h>' '#include <xdg-shell-client-protocol.h>' '#include <xkbcommon/xkbcommon.h>'
put tests/backends/gl/gl_test_device.cpp '#include "backends/gl/gl_device.h"' '#include "backends/sdl/sdl_window_system.h"' '#include <SDL.h>'
put src/viewer/frm_main.h '#include "mesh/tessellate.h"' '#include "platform/d3d8.h"'
put src/viewer/main.cpp '#include "viewer/frm_main.h"' '#include "backends/gl/gl_device.h"'
put tools/export/main.cpp '#include "mesh/tessellate.h"'
# The export tool decodes a BMP with the viewers' texture reader.
put tools/export/export_output.cpp '#include "backends/texture_file/texture_file.h"'
put tests/support/probe.h '#pragma once'
put tests/mesh/tessellate_test.cpp '#include "mesh/tessellate.h"' '#include "support/probe.h"'
put tests/viewer/programs_test.cpp '#include "viewer/frm_main.h"' '#include "backends/gl/gl_device.h"' '#include <X11/Xlib.h>'
put bench/mesh/tessellation_bench.cpp '#include "mesh/tessellate.h"'
# The font libraries belong to the backends that use them: FreeType to the OpenGL backend,
# fontconfig to the rules desktop window systems share.
put src/backends/gl/gl_font.cpp '#include <ft2build.h>' '#include <freetype/freetype.h>'
put src/backends/desktop/font_resolution.cpp '#include <fontconfig/fontconfig.h>'

# The clean tree passes.
"$check" "$work" >/dev/null || { echo "the clean tree was refused"; exit 1; }

# One planted fault per rule: upward, sideways, the application state below the viewer, a
# backend outside main, a tool beyond the mesh (a platform header, a window system's backend), a missing file, a platform header in the model,
# a window system's header in the OpenGL backend, a font library's header outside the backends.
put src/model/surface.h '#include "records/vectors.h"' '#include "mesh/tessellate.h"'
put src/records/matrix.h '#include "platform/d3d8.h"'
put src/mesh/vertex_list.h '#include "viewer/frm_main.h"'
put src/backends/sdl/font.h '#include "backends/gl/gl_device.h"'
put src/viewer/load.h '#include "backends/sdl/sdl_window_system.h"'
put tools/cost/main.cpp '#include "platform/d3d8.h"'
put tools/cost/cost_report.cpp '#include "backends/sdl/sdl_window_system.h"'
put tests/mesh/vertex_list_test.cpp '#include "viewer/frm_main.h"'
put src/platform/window_system.h '#include "platform/nowhere.h"'
put src/model/normals.h '#include <GL/gl.h>'
# The OpenGL backend with a window system's header: SDL, X11, Wayland.
put src/backends/gl/gl_context.h '#include <GL/gl.h>' '#include <SDL.h>' '#include <SDL_opengl.h>'
put src/backends/gl/gl_direct3d.cpp '#include <X11/Xlib.h>' '#include <wayland-client.h>'
# The font libraries outside the backends: the viewer, the platform, the test support.
put src/viewer/overlay_font.h '#include <fontconfig/fontconfig.h>'
put src/platform/font_face.h '#include <ft2build.h>' '#include <freetype/freetype.h>'
put tests/support/font_probe.h '#include <fontconfig/fcfreetype.h>'
# The shared desktop rules with the window system's headers or the window system itself, the
# window system with fontconfig, and the OpenGL backend with the keymap or shell headers.
put src/backends/desktop/caption_pacing.cpp '#include <SDL.h>' '#include "backends/sdl/sdl_window_system.h"' '#include <xkbcommon/xkbcommon.h>'
put src/backends/sdl/font_face.cpp '#include <fontconfig/fontconfig.h>'
put src/backends/gl/gl_keys.cpp '#include <xkbcommon/xkbcommon.h>' '#include <xdg-shell-client-protocol.h>'
# The texture reader with more of SDL than its decoder, and a double with any platform header.
put src/backends/texture_file/texture_upload.cpp '#include <SDL_video.h>' '#include <GL/gl.h>'
put src/backends/recording/recording_device.cpp '#include <SDL.h>'
expected=$(printf '%s\n' \
  "src/backends/desktop/caption_pacing.cpp:1" \
  "src/backends/desktop/caption_pacing.cpp:2" \
  "src/backends/desktop/caption_pacing.cpp:3" \
  "src/backends/gl/gl_context.h:2" \
  "src/backends/gl/gl_context.h:3" \
  "src/backends/gl/gl_direct3d.cpp:1" \
  "src/backends/gl/gl_direct3d.cpp:2" \
  "src/backends/gl/gl_keys.cpp:1" \
  "src/backends/gl/gl_keys.cpp:2" \
  "src/backends/recording/recording_device.cpp:1" \
  "src/backends/sdl/font.h:1" \
  "src/backends/sdl/font_face.cpp:1" \
  "src/backends/texture_file/texture_upload.cpp:1" \
  "src/backends/texture_file/texture_upload.cpp:2" \
  "src/mesh/vertex_list.h:1" \
  "src/model/normals.h:1" \
  "src/model/surface.h:2" \
  "src/platform/font_face.h:1" \
  "src/platform/font_face.h:2" \
  "src/platform/window_system.h:1" \
  "src/records/matrix.h:1" \
  "src/viewer/load.h:1" \
  "src/viewer/overlay_font.h:1" \
  "tests/mesh/vertex_list_test.cpp:1" \
  "tests/support/font_probe.h:1" \
  "tools/cost/cost_report.cpp:1" \
  "tools/cost/main.cpp:1")

status=0
output=$("$check" "$work" 2>&1) || status=$?
if [ "$status" -ne 1 ]; then
  echo "expected exit status 1 for the planted tree, got $status"
  echo "$output"
  exit 1
fi
named=$(echo "$output" | grep -oE '^[^ :]+:[0-9]+' | sort)
if [ "$named" != "$expected" ]; then
  echo "the check named:"
  echo "$named"
  echo "expected:"
  echo "$expected"
  exit 1
fi
echo "every planted include was named"
