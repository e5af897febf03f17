// Reads one decimal number token (digits, sign, point, exponent), refusing hexadecimal, NaN,
// infinity and values beyond the target type's range. Knows nothing of files or options.
#pragma once

#include <string>
#include <string_view>

namespace hillmesh {

// True and `value` set when the whole token is a decimal number within the double range;
// otherwise false and `reason` says why, phrased to follow the quoted token.
bool ParseDecimalNumber(std::string_view token, double& value, std::string& reason);

// The same for a 32-bit float, rounded once from the decimal text (not through a double, which
// could round twice). Beyond the float range is an error; a value too small becomes zero or a
// subnormal, as rounding makes it.
bool ParseDecimalFloat(std::string_view token, float& value, std::string& reason);

}  // namespace hillmesh
