// Local apparent sidereal time.
#include <cmath>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "orbits/orbits.h"

// J: universal-time Julian date; longitude: degrees east. Returns seconds of sidereal
// time in [0, 86400). The equation of the equinoxes uses the nutation and the mean
// obliquity of the current TDT, which this call refreshes.
double sidrlt(double J, double longitude) {
    // Split at the preceding midnight: D0 is that midnight, S the seconds since it.
    const double F = std::floor(J);
    const double f = J - F;
    double D0, u;
    if (f < 0.5) {
        D0 = F - 0.5;
        u = f + 0.5;
    } else {
        D0 = F + 0.5;
        u = f - 0.5;
    }
    const double S = 86400.0 * u;
    const double T = (D0 - J2000) / JULIAN_CENTURY;

    nutlo(TDT);
    epsiln(TDT);
    // Equation of the equinoxes, seconds of time.
    const double E = 240.0 * RTD * nutl * coseps;

    // Mean sidereal time at Greenwich midnight, seconds.
    const double G0 = ((((-2.0e-6 * T - 3.0e-7) * T + 9.27701e-2) * T + 8640184.7942063) * T) + 24110.54841;
    // Sidereal seconds per solar second on that day: 1 + dG0/dt.
    const double k = 1.0 + (((-8.0e-6 * T - 9.0e-7) * T + 0.1855402) * T + 8640184.7942063) / 3155760000.0;

    // Each term folded into one day first (exactly, by fmod), so that no longitude or
    // date, however large, can push the sum out of range or cost more than a few steps.
    double s = k * S + std::fmod(G0, 86400.0) + E + 240.0 * std::fmod(longitude, 360.0);
    s = std::fmod(s, 86400.0);
    // Rounding at the ends of the day can leave a hair below 0 or land on 86400 itself.
    if (s < 0.0) s += 86400.0;
    if (s >= 86400.0) s -= 86400.0;
    return s;
}
