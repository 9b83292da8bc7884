/*
 * Builds series descriptors over tables the caller owns. Both makers go through one helper and
 * differ in coefficient type, argument slots and unit. The descriptor keeps the pointers, so the
 * tables must outlive it.
 */
#include "support/series_tables.h"

#include <cstddef>

namespace {

constexpr double kDays = 3652500.0;  // one time unit: 10000 Julian years

// The coefficient tables come in untyped, so the caller must pair them with the evaluator that
// reads their type. harm must not be longer than maxharm, and its values must fit a signed char.
sertab hand_plan(int nargs, const signed char* args, const void* l, const void* b, const void* r,
                 const std::vector<int>& harm, double distance, double scale) {
    // Zeroed, so slots past the end of harm have highest multiple 0.
    sertab s{};
    s.nargs = static_cast<signed char>(nargs);
    for (std::size_t i = 0; i < harm.size(); ++i) s.maxharm[i] = static_cast<signed char>(harm[i]);
    s.argtab = args;
    s.lontab = l;
    s.lattab = b;
    s.radtab = r;
    s.distance = distance;
    s.timescale = kDays;
    s.scale = scale;
    return s;
}

}  // namespace

sertab make_double_plan(const signed char* args, const double* l, const double* b, const double* r,
                        const std::vector<int>& harm, double distance) {
    return hand_plan(9, args, l, b, r, harm, distance, 1.0);
}

sertab make_int_plan(const signed char* args, const std::int32_t* l, const std::int32_t* b, const std::int32_t* r,
                     const std::vector<int>& harm, double distance, int nargs) {
    // With this scale a coefficient of 12345 stands for 1.2345 arcseconds.
    return hand_plan(nargs, args, l, b, r, harm, distance, 0.0001);
}

bool fitted(const sertab& s) { return s.argtab[0] != -1; }
