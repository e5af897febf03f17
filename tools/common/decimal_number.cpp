// Decimal tokens by strtod/strtof behind an alphabet check, since the C functions alone
// also accept hexadecimal and words such as "nan".
#include "decimal_number.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace hillmesh {

namespace {

bool IsNonFiniteWord(std::string_view token) {
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) token.remove_prefix(1);
  std::string lower;
  for (const char c : token)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "nan" || lower == "inf" || lower == "infinity" || lower.rfind("nan(", 0) == 0;
}

// strtod and strtof alone would also take hexadecimal and words; allow only the decimal
// alphabet with at least one digit.
bool HasDecimalAlphabet(std::string_view token, std::string& reason) {
  if (IsNonFiniteWord(token)) {
    reason = "is not a finite number (NaN or infinity)";
    return false;
  }
  bool digit = false;
  for (const char c : token) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
      digit = false;
      break;
    }
  }
  if (!digit) reason = "is not a decimal number";
  return digit;
}

template <class Number, class Convert>
bool Parse(std::string_view token, Number& value, std::string& reason, const char* overflow,
           Convert convert) {
  if (!HasDecimalAlphabet(token, reason)) return false;
  const std::string text(token);
  char* end = nullptr;
  errno = 0;
  const Number parsed = convert(text.c_str(), &end);
  if (end != text.c_str() + text.size()) {
    reason = "is not a decimal number";
    return false;
  }
  // ERANGE with a tiny result is underflow, which rounding allows; only overflow is refused.
  if (errno == ERANGE && std::isinf(parsed)) {
    reason = overflow;
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace

bool ParseDecimalNumber(std::string_view token, double& value, std::string& reason) {
  return Parse(token, value, reason, "is out of range",
               [](const char* s, char** e) { return std::strtod(s, e); });
}

bool ParseDecimalFloat(std::string_view token, float& value, std::string& reason) {
  return Parse(token, value, reason, "is beyond the float range",
               [](const char* s, char** e) { return std::strtof(s, e); });
}

}  // namespace hillmesh
