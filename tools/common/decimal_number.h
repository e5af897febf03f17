// Reads one decimal number token (digits, sign, point, exponent) as a double, refusing
// hexadecimal, NaN, infinity and overflow. Knows nothing of files or options.
#pragma once

#include <string>
#include <string_view>

// True and `value` set when the whole token is a finite decimal number; otherwise false and
// `reason` says why, phrased to follow the quoted token ("is not a decimal number").
bool ParseDecimalNumber(std::string_view token, double& value, std::string& reason);

// True when `value` rounds to a finite 32-bit float (values that round down to the largest
// float count; anything from half a step beyond it rounds to infinity).
bool FitsFloat(double value);
