// The text of a message box and of the line it leaves on standard error, for any window system.
// Pure C++: it shows nothing and writes nothing.
#pragma once

#include <string>
#include <string_view>

namespace hillmesh {

// A carriage return breaks the line: "\r\n" and a lone "\r" both become "\n".
std::string MessageBoxText(std::string_view text);
// A line for standard error: "hillmesh: <text>" and a newline, each line break of the text
// ("\r\n", "\r" or "\n") shown as " | " so that the whole message stays one line.
std::string StandardErrorLine(std::string_view text);
// The line a message box also leaves on standard error: "hillmesh: <title>: <text>", as above.
std::string MessageBoxLogLine(std::string_view title, std::string_view text);

}  // namespace hillmesh
