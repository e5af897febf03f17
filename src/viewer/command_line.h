// What a viewer does with its command line: --help and --version are answered on standard
// output without a window or a display; every other argument is ignored. It prints nothing
// itself; main writes the text.
#pragma once

#include <string>
#include <string_view>

#include "model/degrees.h"

namespace hillmesh {

enum class CommandLineRequest { RunViewer, ShowHelp, ShowVersion };

// The first --help or --version decides; "--" ends the options, and anything else is passed
// over.
CommandLineRequest ReadCommandLine(int argc, const char* const* argv);

// "hillmesh-d<degree>".
std::string ViewerProgramName(int degree);

// What the program is, its keys, the texture file it reads and where the manual is.
std::string ViewerHelpText(const DegreeRow& row, const std::string& textureFile);

// "<program> <version>" and a newline.
std::string ViewerVersionText(int degree, std::string_view version);

}  // namespace hillmesh
