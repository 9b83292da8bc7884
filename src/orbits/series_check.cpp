// The check of a series descriptor against its argument table.
#include <string>

#include "orbits/angle_rows.h"
#include "orbits/series_internal.h"

namespace orbits {

using series::kHarm;
using series::kRows;

// Walks the argument table once, term by term, and returns the first fault found as text, or an
// empty string when there is none. The shape is counted in a local and copied out only on success,
// so a refused descriptor leaves the caller's untouched; shape may be null.
std::string check_series(const sertab& plan, SeriesShape* shape) {
    SeriesShape s;
    if (plan.nargs < 0 || plan.nargs > kRows) return "nargs outside 0..18";
    for (int i = 0; i < kRows; ++i) {
        if (plan.maxharm[i] < 0 || plan.maxharm[i] > kHarm)
            return "maxharm of slot " + std::to_string(i + 1) + " outside 0..31";
        if (i >= plan.nargs && plan.maxharm[i] != 0)
            return "maxharm set for slot " + std::to_string(i + 1) + " beyond nargs";
    }
    if (plan.argtab == nullptr) return "no argument table";
    const signed char* p = plan.argtab;
    // The longest table of the system is a few thousand bytes; a stream that runs far
    // beyond that has lost its terminator.
    constexpr long kLimit = 1L << 20;
    auto at = [&](long i) { return p[i]; };
    long i = 0;
    for (;;) {
        if (i >= kLimit) return "argument table without terminator";
        const int np = at(i++);
        if (np < 0) break;
        if (np == 0) {
            const int nt = at(i++);
            if (nt < 0) return "negative degree at byte " + std::to_string(i - 1);
            ++s.polynomial_terms;
            // A polynomial of degree nt has nt + 1 coefficients in each table: bytes 0, 2 add
            // three values.
            s.values_per_table += nt + 1;
            continue;
        }
        for (int k = 0; k < np; ++k) {
            const int j = at(i);
            const int m = at(i + 1);
            i += 2;
            // A zero multiple contributes no angle, so its slot number goes unchecked, though the
            // pair still takes its two bytes.
            if (j == 0) continue;
            if (m < 1 || m > plan.nargs)
                return "slot " + std::to_string(m) + " outside 1..nargs at byte " + std::to_string(i - 1);
            const int h = j < 0 ? -j : j;
            // The slot test above must come first, as it keeps this index inside maxharm.
            if (h > plan.maxharm[m - 1])
                return "multiple " + std::to_string(j) + " of slot " + std::to_string(m) +
                       " beyond its maxharm at byte " + std::to_string(i - 2);
        }
        const int nt = at(i++);
        if (nt < 0) return "negative degree at byte " + std::to_string(i - 1);
        ++s.periodic_terms;
        // Each power of T has two coefficients here: bytes 1, 2, 3, 1 (twice slot 3, degree 1) add
        // four.
        s.values_per_table += 2L * (nt + 1);
    }
    // The count includes the terminator, so a table holding only -1 gives 1.
    s.arg_bytes = i;
    if (shape) *shape = s;
    return "";
}

}  // namespace orbits
