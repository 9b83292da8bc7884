/*
 * Scans the text by hand first and converts it only when the scan covers all of it, so the grammar
 * here decides what counts as a number.
 */
#include "common/decimal_number.h"

#include <charconv>
#include <cmath>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t decimal_length(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && is_digit(text[i])) ++i, ++digits;
    }
    // A lone sign or point stops here, while "5." and ".5" pass with one digit.
    if (digits == 0) return 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is taken only if a digit follows: "12e+" leaves i at 2.
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && is_digit(text[j])) {
            while (j < n && is_digit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

bool decimal_number(std::string_view text, double& value) {
    const std::size_t n = text.size();
    if (n == 0 || decimal_length(text) != n) return false;
    const std::size_t mantissa = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // from_chars takes no leading '+' and reads the same text whatever the locale.
    const char* first = text.data() + mantissa;
    const char* last = text.data() + n;
    double v = 0.0;
    const auto [end, error] = std::from_chars(first, last, v, std::chars_format::general);
    // An overflow such as 1e999 comes back as an error, and value keeps what it held.
    if (error != std::errc() || end != last || !std::isfinite(v)) return false;
    value = (mantissa > 0 && text[0] == '-') ? -v : v;
    return true;
}
