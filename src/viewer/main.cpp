// The seven programs: one source, built once per degree of the degree table (HILLMESH_DEGREE
// constants). main picks the SDL2 window system and the OpenGL device; nothing else does.
#include <malloc.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "backends/gl/gl_direct3d.h"
#include "model/degrees.h"
#include "viewer/viewer.h"
#include "backends/sdl/sdl_window_system.h"

#ifndef HILLMESH_DEGREE
#error "HILLMESH_DEGREE must name one of the degrees in model/degrees.h"
#endif
static_assert(IsSupportedDegree(HILLMESH_DEGREE), "HILLMESH_DEGREE is not in the degree table");

int main() {
  // One malloc arena, for the renderer's worker threads too: see the mmap threshold below.
  mallopt(M_ARENA_MAX, 1);
  // The progress caption writes numbers with the user's decimal separator.
  std::setlocale(LC_NUMERIC, "");
  const std::lconv* numbers = std::localeconv();
  const std::string separator =
      numbers != nullptr && numbers->decimal_point != nullptr && *numbers->decimal_point != '\0'
          ? numbers->decimal_point
          : ".";

  std::unique_ptr<SdlWindowSystem> window;
  if (const Result opened = CreateSdlWindowSystem(window); opened.Failed() || !window) {
    std::fprintf(stderr, "hillmesh: cannot open a window: %s\n",
                 opened.Description.empty() ? "unknown reason" : opened.Description.c_str());
    return 1;
  }
  // Vertex lists and buffer copies of a geometry update, and the renderer's per-frame blocks,
  // are tens of kilobytes to 2 MB each. Served from mapped memory they go back to the system
  // when freed; under the default sliding threshold they settle in the heap after the first
  // large free and keep the resident size megabytes above what the program holds. Fixed only
  // now: while SDL loads and starts OpenGL for the window, the libraries' start-up blocks
  // would each be mapped and unmapped afresh, which makes that several milliseconds slower.
  // The sliding threshold may have moved the heap's trim threshold meanwhile: back to its
  // default, where a threshold fixed from the start would have kept it.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  // The device presents into the main window: the capability query's context is made there.
  const HWND deviceWindow = window->WindowHandle();
  RunViewer(
      *window, RowOfDegree(HILLMESH_DEGREE),
      [deviceWindow](std::shared_ptr<IDirectX8>& out) {
        return CreateOpenGLDirectXOnWindow(deviceWindow, out);
      },
      separator);
  return 0;
}
