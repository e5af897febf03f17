// The viewers' answers to --help and --version.
#include "viewer/command_line.h"

namespace hillmesh {

// Turns the arguments into one of three requests and builds the texts that answer two of them;
// nothing here prints or ends the program. ReadCommandLine makes the choice, and both text
// functions take the name from ViewerProgramName, so the usage, manual and version lines agree. No
// state is shared, and the functions can be called in any order.
CommandLineRequest ReadCommandLine(int argc, const char* const* argv) {
  // Index 0 is the program's own name, and a null entry ends the scan even if argc is larger. For
  // "x --version --help" the result is ShowVersion; for "-- --help" it is RunViewer.
  for (int k = 1; k < argc && argv[k] != nullptr; ++k) {
    const std::string_view arg(argv[k]);
    if (arg == "--") break;
    if (arg == "--help") return CommandLineRequest::ShowHelp;
    if (arg == "--version") return CommandLineRequest::ShowVersion;
  }
  return CommandLineRequest::RunViewer;
}

std::string ViewerProgramName(int degree) { return "hillmesh-d" + std::to_string(degree); }

std::string ViewerHelpText(const DegreeRow& row, const std::string& textureFile) {
  const std::string program = ViewerProgramName(row.Degree);
  std::string text = "Usage: " + program + " [--help | --version]\n\n";
  text += "Spins a terrain patch in a window: a Bezier surface of degree " +
          std::to_string(row.Degree) +
          " whose random control heights\n"
          "are the same every run, cut into triangles on the processor and drawn with "
          "OpenGL.\n"
          "It starts untextured, in wireframe, at level of detail " +
          std::to_string(row.StartLOD) + ".\n";
  // The same flag switches on the caption in the geometry update, so the text mentions it just
  // where it happens.
  if (row.ProgressCaption) {
    text += "Each rebuild of the triangles shows its progress in the title bar.\n";
  }
  text +=
      "\n"
      "Keys, acting when released:\n"
      "  P                    pause or resume the spin\n"
      "  T                    texture on or off\n"
      "  S                    solid, lit surface\n"
      "  W                    wireframe\n"
      "  numpad + / numpad -  level of detail up or down, 0 to 100\n"
      "\n"
      "The texture is read at start-up from\n"
      "  " +
      textureFile +
      "\n"
      "(beside the program); without it, or with a damaged one, the viewer runs untextured.\n"
      "\n"
      "  --help     show this text and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "Manual: man " +
      program + "\n";
  return text;
}

std::string ViewerVersionText(int degree, std::string_view version) {
  return ViewerProgramName(degree) + " " + std::string(version) + "\n";
}

}  // namespace hillmesh
