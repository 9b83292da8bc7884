// Numbers as the observers' files write them: plain decimal notation only. The readers of
// element lists, horizon profiles, places and target lists take a number through here, so
// that none of them accepts a hexadecimal float, an infinity or a NaN that the C library's
// conversions would take.
#pragma once

#include <string_view>

// True when text is wholly one decimal number: an optional sign, digits with at most one
// decimal point (at least one digit in all), and an optional exponent (e or E, an optional
// sign, digits). No blanks around it. The value must be finite; value is set only then.
bool decimal_number(std::string_view text, double& value);
