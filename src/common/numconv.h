// Truncating conversions from double to integer that stay defined for any input: values
// beyond the target range saturate one step inside its ends (so a following carry of one
// cannot overflow) and NaN gives 0. A bad number thus prints as a visible nonsense field
// instead of invoking undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

template <class I>
inline I trunc_to(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<I>::max());
    if (v <= lo) return std::numeric_limits<I>::min() + 1;
    if (v >= hi) return std::numeric_limits<I>::max() - 1;
    return static_cast<I>(v);
}

inline int trunc_int(double v) { return trunc_to<int>(v); }
inline long trunc_long(double v) { return trunc_to<long>(v); }
