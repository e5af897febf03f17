// The seven programs: one source, built once per degree of the degree table (HILLMESH_DEGREE
// constants). main answers --help and --version, else opens the desktop's window system and
// the OpenGL device; nothing else does.
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "backends/gl/gl_direct3d.h"
#include "viewer/allocator_settings.h"
#include "viewer/command_line.h"
#include "viewer/initialise.h"
#include "model/degrees.h"
#include "viewer/viewer.h"
#include "platform/desktop_window_system.h"

using namespace hillmesh;

#ifndef HILLMESH_DEGREE
#error "HILLMESH_DEGREE must name one of the degrees in model/degrees.h"
#endif
static_assert(IsSupportedDegree(HILLMESH_DEGREE), "HILLMESH_DEGREE is not in the degree table");
#ifndef HILLMESH_VERSION
#error "HILLMESH_VERSION must be the project's version"
#endif

namespace {

// The answer to --help or --version; a text that could not be written is a failure.
int WriteAnswer(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "hillmesh: cannot write to standard output\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else: these need no window and no display.
  switch (ReadCommandLine(argc, argv)) {
    case CommandLineRequest::ShowHelp:
      return WriteAnswer(ViewerHelpText(RowOfDegree(HILLMESH_DEGREE),
                                        DesktopProgramFolder() + "/" + TextureFileName));
    case CommandLineRequest::ShowVersion:
      return WriteAnswer(ViewerVersionText(HILLMESH_DEGREE, HILLMESH_VERSION));
    case CommandLineRequest::RunViewer: break;
  }
  UseProgramMallocArenas();
  // The progress caption writes numbers with the user's decimal separator.
  std::setlocale(LC_NUMERIC, "");
  const std::lconv* numbers = std::localeconv();
  const std::string separator =
      numbers != nullptr && numbers->decimal_point != nullptr && *numbers->decimal_point != '\0'
          ? numbers->decimal_point
          : ".";

  std::unique_ptr<DesktopWindowSystem> window;
  if (const Result opened = OpenDesktopWindowSystem(window); opened.Failed() || !window) {
    std::fprintf(stderr, "hillmesh: cannot open a window: %s\n",
                 opened.Description.empty() ? "unknown reason" : opened.Description.c_str());
    return 1;
  }
  FixProgramMallocThresholds();
  // The device presents into the main window, on its GL surface: the capability query's
  // context is made there.
  GlSurface& surface = window->Surface();
  const HWND deviceWindow = window->WindowHandle();
  RunViewer(
      *window, RowOfDegree(HILLMESH_DEGREE),
      [&surface, deviceWindow](std::shared_ptr<IDirectX8>& out) {
        return CreateOpenGLDirectXOnWindow(surface, deviceWindow, out);
      },
      separator);
  return 0;
}
