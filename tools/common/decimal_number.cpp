#include "decimal_number.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool IsNonFiniteWord(std::string_view token) {
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) token.remove_prefix(1);
  std::string lower;
  for (const char c : token) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "nan" || lower == "inf" || lower == "infinity" || lower.rfind("nan(", 0) == 0;
}

}  // namespace

bool ParseDecimalNumber(std::string_view token, double& value, std::string& reason) {
  if (IsNonFiniteWord(token)) {
    reason = "is not a finite number (NaN or infinity)";
    return false;
  }
  // strtod alone would also take hexadecimal and words; allow only the decimal alphabet.
  bool digit = false;
  for (const char c : token) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
      reason = "is not a decimal number";
      return false;
    }
  }
  if (!digit) {
    reason = "is not a decimal number";
    return false;
  }
  const std::string text(token);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) {
    reason = "is not a decimal number";
    return false;
  }
  // ERANGE with a tiny result is underflow, which rounds to zero or a subnormal: a fine height.
  if (errno == ERANGE && std::isinf(parsed)) {
    reason = "is beyond the float range";
    return false;
  }
  value = parsed;
  return true;
}

bool FitsFloat(double value) { return std::fabs(value) < 0x1.ffffffp+127; }
