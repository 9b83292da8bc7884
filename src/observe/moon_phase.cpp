#include "observe/moon_phase.h"

#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "observe/altitude_sampler.h"
#include "observe/moon_avoidance.h"
#include "time/time.h"

namespace {

// Ecliptic longitude (radians) of a place of date, obliquity eps (radians).
double ecliptic_longitude(double ra, double dec, double eps) {
    return std::atan2(std::sin(ra) * std::cos(eps) + std::tan(dec) * std::sin(eps), std::cos(ra));
}

// The Moon's mean motion away from the Sun, degrees a day.
constexpr double ELONGATION_RATE_DEG = 360.0 / SYNODIC_MONTH_DAYS;

double elongation_at(double jd) {
    const SkyPosition m = moon_position(jd);
    const SkyPosition s = sun_position(jd);
    double tdt = 0.0, ut = 0.0;
    time_scales(jd, &tdt, &ut);
    return moon_elongation_longitude_deg(m.place, s.place, tdt);
}

}  // namespace

double moon_elongation_longitude_deg(const double moon[3], const double sun[3], double tt) {
    // Mean obliquity of the ecliptic; nutation's few arcseconds matter nothing here.
    const double t = (tt - 2451545.0) / 36525.0;
    const double obliquity = (23.439291 - 0.0130042 * t) * DTR;
    const double d =
        (ecliptic_longitude(moon[0], moon[1], obliquity) - ecliptic_longitude(sun[0], sun[1], obliquity)) * RTD;
    const double e = std::fmod(d, 360.0);
    return e < 0.0 ? e + 360.0 : e;
}

double moon_illuminated_fraction(const double moon[3], const double sun[3]) {
    // The elongation psi, then the phase angle i seen from the Moon (Meeus, ch. 48).
    const double cos_psi =
        std::sin(sun[1]) * std::sin(moon[1]) + std::cos(sun[1]) * std::cos(moon[1]) * std::cos(sun[0] - moon[0]);
    const double psi = std::acos(std::fmax(-1.0, std::fmin(1.0, cos_psi)));
    const double i = std::atan2(sun[2] * std::sin(psi), moon[2] - sun[2] * std::cos(psi));
    return (1.0 + std::cos(i)) / 2.0;
}

double last_new_moon_jd(double jd) {
    double t = jd - elongation_at(jd) / ELONGATION_RATE_DEG;
    for (int k = 0; k < 12; ++k) {
        const double d = std::remainder(elongation_at(t), 360.0);
        t -= d / ELONGATION_RATE_DEG;
        if (std::fabs(d) < 1e-5) break;
    }
    return std::fmin(t, jd);
}

double moon_age_days(double jd) { return jd - last_new_moon_jd(jd); }

MoonSeen moon_seen(double jd) {
    MoonSeen m;
    const SkyPosition moon = moon_position(jd);
    const SkyPosition sun = sun_position(jd);
    m.ut_jd = moon.ut_jd;
    for (int k = 0; k < 3; ++k) m.place[k] = moon.place[k];
    m.lit = moon_illuminated_fraction(moon.place, sun.place);
    m.age_days = moon_age_days(jd);
    m.seen = horizon_position(moon.place, local_sidereal_rad(moon.ut_jd));
    return m;
}
