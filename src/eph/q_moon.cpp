// The Moon at the site: its topocentric place, the fraction of its disc lit and its age,
// from the places of kestu's own tabulation at the instant (so that it agrees with the
// tabulation to its last printed digit), with the night rules' measures of phase
// (observe/moon_phase.h).
#include <cmath>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "eph/eph_site.h"
#include "eph/query.h"
#include "horizon/topocentric.h"
#include "observe/moon_phase.h"

namespace {

constexpr double TPI = 2.0 * PI;
constexpr double synodic_month_days = 29.530588853;

// The Moon's apparent longitude less the Sun's at dynamical time tdt, radians in [-pi, pi).
double elongation_in_longitude(double tdt) {
    TDT = tdt;
    double moon[3], sun[3];
    body_place_now(body_named("moon"), moon);
    body_place_now(body_named("sun"), sun);
    return std::remainder(moon_elongation_longitude_deg(moon, sun, tdt) * DTR, TPI);
}

// Days since the last new Moon (the Moon's apparent longitude equal to the Sun's) at
// dynamical time tdt; NaN when no new Moon is found in the month before (at dates so far
// out that the theories give no meaningful motion).
double age_days(double tdt) {
    double d = elongation_in_longitude(tdt);
    if (d < 0.0) d += TPI;
    double t = tdt - d / TPI * synodic_month_days;
    for (int pass = 0; pass < 12; ++pass) {
        const double step = elongation_in_longitude(t) / TPI * synodic_month_days;
        t -= step;
        if (std::fabs(step) < 1e-7) {
            const double age = tdt - t;
            return age >= 0.0 && age < 31.0 ? age : NAN;
        }
    }
    return NAN;
}

const char* const moon_usage = "moon JD";
QueryRegistrar r_moon(
    "moon", moon_usage,
    [](const QueryArgs& a) {
        expect_args(a, 1, moon_usage);
        set_entered_instant(number_arg(a, 0));
        const double tdt = TDT, ut = UT;
        double moon[3], sun[3];
        body_place_now(body_named("sun"), sun);
        body_place_now(body_named("moon"), moon);
        const HorizonPosition p = horizon_position(moon, local_sidereal_rad(ut));
        const double lit = moon_illuminated_fraction(moon, sun);
        double ra = std::fmod(p.ra_rad, TPI);
        if (ra < 0.0) ra += TPI;
        const double age = age_days(tdt);
        set_entered_instant(number_arg(a, 0));
        return std::vector<double>{ra_to_query(ra), angle_to_query(p.dec_rad), p.alt_deg, p.az_deg, lit, age};
    },
    "RA DEC ALT_DEG AZ_DEG LIT AGE_DAYS: the Moon's topocentric place of date (radians, or hours and degrees "
    "with --degrees), its refracted altitude and azimuth in degrees, the fraction of its disc lit (0 to 1) and "
    "the days since the last new Moon");

}  // namespace
