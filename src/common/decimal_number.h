// Numbers as the observers' files write them: plain decimal notation only. Every reader
// (the replies, the site and configuration files, the catalogues, element lists, horizon
// profiles, places, target lists and the query tool) takes a number through here, so that
// none of them accepts a hexadecimal float, an infinity or a NaN that the C library's
// conversions would take.
#pragma once

#include <cstddef>
#include <string_view>

// The number of characters of the decimal number at the start of text: an optional sign,
// then digits with at most one decimal point and at least one digit, then optionally an
// exponent (e or E, an optional sign, digits). 0 when text does not begin with one.
// Hexadecimal numbers, infinities and NaN are not decimal numbers.
std::size_t decimal_length(std::string_view text);

// True when text is wholly one decimal number: an optional sign, digits with at most one
// decimal point (at least one digit in all), and an optional exponent (e or E, an optional
// sign, digits). No blanks around it. The value must be finite; value is set only then.
bool decimal_number(std::string_view text, double& value);
