// The progress caption of the geometry update: the percentage in its shortest four-decimal
// form with the user's separator. Formatting only; the update itself is in the header.
#include "viewer/geometry_update.h"

#include <charconv>

std::string ProgressText(std::int32_t row, std::int32_t lod, std::string_view decimalSeparator) {
  // The quotient first, then times 100, in double: the other order gives other last digits.
  const double percent = static_cast<double>(row) / static_cast<double>(lod) * 100.0;
  char digits[64];
  // Fixed notation never writes an exponent; four places is the rounding the caption shows.
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, percent, std::chars_format::fixed, 4);
  std::string number = error == std::errc{} ? std::string(digits, end) : std::string("0");
  const std::size_t point = number.find('.');
  if (point != std::string::npos) {
    std::size_t last = number.find_last_not_of('0');
    if (last == point) {
      number.erase(point);
    } else {
      number.erase(last + 1);
      number.replace(point, 1, decimalSeparator);
    }
  }
  if (number == "-0") {
    number = "0";
  }
  return number + "% complete";
}
