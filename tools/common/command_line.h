// Small helpers the two tools share for reading their options' values: whole numbers or
// decimal numbers in a range, and the degree. Each failure names the option; reading the
// command line itself is option_reader's.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hillmesh {

// A bad command line: the tool prints the message and ends with status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Exit statuses the tools share.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // output not written, measurement mismatch
inline constexpr int ExitUsage = 2;    // bad arguments or input file

// Prints "<program>: <message>" on standard error with control bytes escaped (EscapeForMessage)
// and, for a usage error, a pointer to --help; gives back `status`, for main to return.
int ReportToolFailure(const char* program, int status, const std::string& message);

// The whole text as an integer within [min, max]; throws naming `option` otherwise.
std::int64_t ParseInteger(std::string_view option, std::string_view text, std::int64_t min,
                          std::int64_t max);

// The whole text as a finite decimal number greater than zero; throws naming `option`.
double ParsePositiveNumber(std::string_view option, std::string_view text);

// One of the seven degrees; throws naming `option` and listing them otherwise.
int ParseDegree(std::string_view option, std::string_view text);

// True when the two are equal but for the case of ASCII letters: format names and extensions
// are matched this way ("PLY", ".Obj").
bool SameLetters(std::string_view a, std::string_view b);

// The extension of a path's last component, dot included ("x.tar.gz" gives ".gz"); empty when
// it has none. A leading dot (".profile") is no extension.
std::string_view Extension(std::string_view path);

// "2, 3, 4, 5, 10, 20, 50", for messages and usage texts.
std::string DegreeList();

}  // namespace hillmesh
