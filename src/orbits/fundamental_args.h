// The arguments of the series: the fundamental arguments of the lunar and the 32-bit
// planetary theories, and gplan's linear mean longitudes.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/constants.h"
#include "orbits/angle_rows.h"

namespace orbits::series {

// Fundamental arguments (radians; slot n in args[n-1]) and the Moon's mean longitude of
// date in arcseconds, as the last mean_elements call left them (zero in a new session).
struct MeanArgs {
    double args[kRows] = {};
    double lp_equinox = 0.0;
    bool operator==(const MeanArgs& o) const {
        for (int i = 0; i < kRows; ++i)
            if (args[i] != o.args[i]) return false;
        return lp_equinox == o.lp_equinox;
    }
};
extern MeanArgs mean_args;

// The fundamental arguments of date Jb, kept, with those of Ja left in mean_args as
// mean_elements(Ja) leaves them.
struct ArgsPair {
    double b[kRows];
    double lp_b;
};
// mean_elements at two dates. The pair evaluators of one step all ask for the same two
// dates, so the last pair's arguments are kept (dates compared bit for bit).
void mean_elements_pair(double Ja, double Jb, ArgsPair& p);

// What mean_elements_pair keeps: the bit patterns of the last two dates, the arguments
// and mean longitude of the first, and the pair it returned. A new session empties it.
struct PairArgsCache {
    bool valid = false;
    std::uint64_t last[2] = {0, 0};
    double args_a[kRows] = {};
    double lp_a = 0.0;
    ArgsPair kept = {};
    bool operator==(const PairArgsCache& o) const {
        for (int i = 0; i < kRows; ++i)
            if (args_a[i] != o.args_a[i] || kept.b[i] != o.kept.b[i]) return false;
        return valid == o.valid && last[0] == o.last[0] && last[1] == o.last[1] && lp_a == o.lp_a &&
               kept.lp_b == o.kept.lp_b;
    }
};
extern PairArgsCache pair_args_cache;

// Linear mean longitudes of gplan's arguments: arcseconds per 10000 Julian years and
// arcseconds at J2000, slots 1..9 (Mercury to Pluto).
inline constexpr double kPlanetRate[9] = {
    53810162868.8982, 21066413643.3548, 12959774228.3429, 6890507749.3988, 1092566037.7991,
    439960985.5372,   154248119.3933,   78655032.0744,    52272245.1795,
};
inline constexpr double kPlanetPhase[9] = {
    908103.259872, 655127.28306,   361679.244588,  1279558.798488, 123665.467464,
    180278.79948,  1130598.018396, 1095655.195728, 860492.1546,
};

// gplan's argument of slot i + 1 at T (10000 Julian years from J2000), radians: the
// linear part reduced to one turn, then the phase added.
inline double planet_arg(int i, double T) {
    const double x = kPlanetRate[i] * T;
    return STR * ((x - TURNAS * std::floor(x / TURNAS)) + kPlanetPhase[i]);
}

}  // namespace orbits::series
