// Apparent place of a catalogue star, at the current instant.
#include <cmath>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"

namespace {
constexpr double AU_PER_CENTURY_PER_KMS = 21.094952663;
}

// Space motion to the date, annual parallax, light deflection, annual aberration,
// precession and nutation; the record itself is left unchanged.
void star_apparent_place(const catstar* star, double polar[3]) {
    const double cd = std::cos(star->dec_rad), sd = std::sin(star->dec_rad);
    const double cr = std::cos(star->ra_rad), sr = std::sin(star->ra_rad);
    const double q[3] = {cr * cd, sr * cd, sd};

    const double vpi = AU_PER_CENTURY_PER_KMS * star->rad_vel * star->parallax;
    const double m[3] = {
        -star->pm_ra * cd * sr - star->pm_dec * sd * cr + vpi * q[0],
        star->pm_ra * cd * cr - star->pm_dec * sd * sr + vpi * q[1],
        star->pm_dec * cd + vpi * q[2],
    };

    double e[3] = {rearth[0], rearth[1], rearth[2]};
    precess(e, star->epoch_jd, -1);
    const double T = (TDT - star->epoch_jd) / JULIAN_CENTURY;
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = T * m[i] + q[i] - star->parallax * e[i];
    precess(p, star->epoch_jd, 1);
    for (int i = 0; i < 3; ++i) e[i] = rearth[i];

    angles(p, p, e);
    for (int i = 0; i < 3; ++i) p[i] /= EO;
    relativity(p, p, e);
    annuab(p);
    precess(p, TDT, -1);
    epsiln(TDT);
    nutate(TDT, p);

    polar[0] = polar[1] = polar[2] = 0.0;
    showrd(p, polar);
    dradt = 0.0;
    ddecdt = 0.0;
    polar[2] = 1.0e38;  // infinitely far: no diurnal parallax
}
