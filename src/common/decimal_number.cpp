#include "common/decimal_number.h"

#include <charconv>
#include <cmath>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool decimal_number(std::string_view text, double& value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t mantissa = i;
    std::size_t digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < n && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    if (i != n) return false;
    // from_chars takes no leading '+' and reads the same text whatever the locale.
    const char* first = text.data() + mantissa;
    const char* last = text.data() + n;
    double v = 0.0;
    const auto [end, error] = std::from_chars(first, last, v, std::chars_format::general);
    if (error != std::errc() || end != last || !std::isfinite(v)) return false;
    value = (mantissa > 0 && text[0] == '-') ? -v : v;
    return true;
}
