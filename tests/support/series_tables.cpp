#include "support/series_tables.h"

#include <cstddef>

namespace {

constexpr double kDays = 3652500.0;  // one time unit: 10000 Julian years

}  // namespace

sertab make_double_plan(const signed char* args, const double* l, const double* b, const double* r,
                        std::vector<int> harm, double distance) {
    sertab s{};
    s.nargs = 9;
    for (std::size_t i = 0; i < harm.size(); ++i) s.maxharm[i] = static_cast<signed char>(harm[i]);
    s.argtab = args;
    s.lontab = l;
    s.lattab = b;
    s.radtab = r;
    s.distance = distance;
    s.timescale = kDays;
    s.scale = 1.0;
    return s;
}

sertab make_int_plan(const signed char* args, const std::int32_t* l, const std::int32_t* b, const std::int32_t* r,
                     std::vector<int> harm, double distance, int nargs) {
    sertab s{};
    s.nargs = static_cast<signed char>(nargs);
    for (std::size_t i = 0; i < harm.size(); ++i) s.maxharm[i] = static_cast<signed char>(harm[i]);
    s.argtab = args;
    s.lontab = l;
    s.lattab = b;
    s.radtab = r;
    s.distance = distance;
    s.timescale = kDays;
    s.scale = 0.0001;
    return s;
}

bool fitted(const sertab& s) { return s.argtab[0] != -1; }
