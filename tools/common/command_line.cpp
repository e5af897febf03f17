// Option values for the tools: whole numbers by from_chars over the whole text, so that
// trailing junk, signs out of place and overflow are refused rather than cut short.
#include "command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "decimal_number.h"
#include "message_text.h"
#include "model/degrees.h"

namespace hillmesh {

int ReportToolFailure(const char* program, int status, const std::string& message) {
  // Escaped, and written by length: a file's bytes in the message never reach the terminal
  // raw, and a NUL among them does not end the line early.
  const std::string line = std::string(program) + ": " + EscapeForMessage(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (status == ExitUsage) std::fprintf(stderr, "Try '%s --help'.\n", program);
  return status;
}

std::int64_t ParseInteger(std::string_view option, std::string_view text, std::int64_t min,
                          std::int64_t max) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Built by append: gcc 12 warns falsely (-Wrestrict) on a literal plus a temporary string.
  std::string quoted = "'";
  quoted.append(text).append("'");
  if (text.empty() || ptr != end || ec == std::errc::invalid_argument) {
    throw UsageError(std::string(option) + ": " + quoted + " is not an integer");
  }
  if (ec == std::errc::result_out_of_range || value < min || value > max) {
    throw UsageError(std::string(option) + ": " + quoted + " is out of range (" +
                     std::to_string(min) + " to " + std::to_string(max) + ")");
  }
  return value;
}

double ParsePositiveNumber(std::string_view option, std::string_view text) {
  double value = 0.0;
  std::string reason;
  if (!ParseDecimalNumber(text, value, reason)) {
    throw UsageError(std::string(option) + ": '" + std::string(text) + "' " + reason);
  }
  if (!(value > 0.0)) {
    throw UsageError(std::string(option) + ": '" + std::string(text) +
                     "' must be greater than zero");
  }
  return value;
}

int ParseDegree(std::string_view option, std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ptr != end || ec != std::errc() || value < 0 || value > 1000 ||
      !IsSupportedDegree(static_cast<int>(value))) {
    throw UsageError(std::string(option) + ": '" + std::string(text) + "' is not one of " +
                     DegreeList());
  }
  return static_cast<int>(value);
}

bool SameLetters(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

std::string_view Extension(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

std::string DegreeList() {
  std::string list;
  for (const int d : SupportedDegrees) {
    if (!list.empty()) list += ", ";
    list += std::to_string(d);
  }
  return list;
}

}  // namespace hillmesh
