// Queries of events at the site: the next rise, transit and set of a body, and the
// twilights of a night. The body's place comes from the program's own reduction at each
// instant; the events are found by stepping through the span searched and refining each
// change of sign by bisection, which holds at any latitude (a Moon that rises once in two
// days beyond the polar circle, a Sun that grazes its horizon). Times are Julian dates in
// the site's time scale; an event that does not happen is none.
#include <cmath>
#include <limits>
#include <vector>

#include "common/constants.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "eph/eph_site.h"
#include "eph/query.h"
#include "horizon/rise_transit_set.h"
#include "horizon/topocentric.h"

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();
constexpr double TPI = 2.0 * PI;
constexpr double step_days = 10.0 / 1440.0;  // the sampling step
constexpr double resolution_days = 0.01 / 86400.0;
constexpr int max_halvings = 40;  // 10 minutes to 0.6 microseconds; bounds dates too large to halve

// The altitude of the body's centre at its events, degrees: its own horizon
// (body_horizon_sine: refraction, and the Sun's and the Moon's semidiameter and the Moon's
// parallax), or a fixed altitude for the twilights.
struct Horizon {
    bool own = true;
    double alt_deg = 0.0;
};

// The body at one universal time, as the rise and set estimate sees it: its altitude above
// the event's horizon (the geocentric place with its diurnal aberration, degrees) and its
// hour angle in [-pi, pi).
struct Sample {
    double ut, above_deg, hour_angle;
};

Sample sample_at(const EphBody& body, const Horizon& h, double ut) {
    set_universal_instant(ut);
    double place[3];
    body_place_now(body, place);
    const double last = local_sidereal_rad(UT);
    const double geocentric[3] = {place[0], place[1], 1.0e38};  // no parallax: folded into the horizon
    const HorizonPosition p = horizon_position(geocentric, last);
    const double h0 = h.own ? std::asin(body_horizon_sine(body.object)) * RTD : h.alt_deg;
    return {ut, p.airless_alt_deg - h0, std::remainder(last - p.ra_rad, TPI)};
}

// The samples from ut to ut + days, one step apart.
std::vector<Sample> samples(const EphBody& body, const Horizon& h, double ut, double days) {
    std::vector<Sample> s;
    const int n = static_cast<int>(std::ceil(days / step_days));
    for (int i = 0; i <= n; ++i) s.push_back(sample_at(body, h, ut + days * i / n));
    return s;
}

// The instant between a and b where value changes sign, by bisection.
template <class F>
double bisect(Sample a, Sample b, F value, const EphBody& body, const Horizon& h) {
    for (int i = 0; i < max_halvings && b.ut - a.ut > resolution_days; ++i) {
        const Sample m = sample_at(body, h, 0.5 * (a.ut + b.ut));
        ((value(m) < 0.0) == (value(a) < 0.0) ? a : b) = m;
    }
    return 0.5 * (a.ut + b.ut);
}

enum class Crossing { rising, setting, transit };

// The first crossing of the kind in the samples after the first, or none.
double first_crossing(const std::vector<Sample>& s, Crossing kind, const EphBody& body, const Horizon& h) {
    for (std::size_t i = 1; i < s.size(); ++i) {
        const Sample &a = s[i - 1], &b = s[i];
        switch (kind) {
        case Crossing::rising:
            if (a.above_deg < 0.0 && b.above_deg >= 0.0)
                return bisect(
                    a, b, [](const Sample& x) { return x.above_deg; }, body, h);
            break;
        case Crossing::setting:
            if (a.above_deg >= 0.0 && b.above_deg < 0.0)
                return bisect(
                    a, b, [](const Sample& x) { return x.above_deg; }, body, h);
            break;
        case Crossing::transit:
            // The hour angle passes 0 going west; its jump from pi to -pi is no transit.
            if (a.hour_angle < 0.0 && b.hour_angle >= 0.0 && b.hour_angle - a.hour_angle < PI)
                return bisect(
                    a, b, [](const Sample& x) { return x.hour_angle; }, body, h);
            break;
        }
    }
    return none;
}

double entered(double ut) { return std::isnan(ut) ? none : entered_date_of_ut(ut); }

// The instant of the site's date jd as universal time.
double universal_of(double jd) {
    set_entered_instant(jd);
    return UT;
}

constexpr double riseset_days = 2.0;

const char* const riseset_usage = "riseset BODY JD";
QueryRegistrar r_riseset(
    "riseset", riseset_usage,
    [](const QueryArgs& a) {
        expect_args(a, 2, riseset_usage);
        const EphBody body = body_named(a[0]);
        const double ut = universal_of(number_arg(a, 1));
        const Horizon own;
        const std::vector<Sample> s = samples(body, own, ut, riseset_days);
        return std::vector<double>{entered(first_crossing(s, Crossing::rising, body, own)),
                                   entered(first_crossing(s, Crossing::transit, body, own)),
                                   entered(first_crossing(s, Crossing::setting, body, own))};
    },
    "RISE TRANSIT SET: the next rise, meridian transit and set of the body within two days after JD "
    "(the upper limb at the refracted horizon for the Sun and the Moon, the centre for the planets), "
    "Julian dates in the site's time scale, none for one that does not happen",
    AnswerForm::events);

const char* const twilight_usage = "twilight JD";
QueryRegistrar r_twilight(
    "twilight", twilight_usage,
    [](const QueryArgs& a) {
        expect_args(a, 1, twilight_usage);
        const EphBody sun = body_named("sun");
        const double ut = universal_of(number_arg(a, 0));
        // The Sun's own horizon (upper limb and refraction), then its centre 6, 12 and 18
        // degrees below the horizon.
        const Horizon horizons[4] = {Horizon{}, Horizon{false, -6.0}, Horizon{false, -12.0}, Horizon{false, -18.0}};
        double dusk[4], dawn[4];
        for (int k = 0; k < 4; ++k)
            dusk[k] = first_crossing(samples(sun, horizons[k], ut, 1.0), Crossing::setting, sun, horizons[k]);
        // The night begins at its first dusk (the sunset, where the Sun sets) and ends at
        // its first dawn; a dusk after that belongs to a later night.
        double start = none;
        for (double t : dusk)
            if (!std::isnan(t) && !(t >= start)) start = t;
        if (std::isnan(start)) start = ut;
        for (int k = 0; k < 4; ++k)
            dawn[k] = first_crossing(samples(sun, horizons[k], start, 1.0), Crossing::rising, sun, horizons[k]);
        double end = none;
        for (double t : dawn)
            if (!std::isnan(t) && !(t >= end)) end = t;
        for (double& t : dusk)
            if (t > end) t = none;
        return std::vector<double>{entered(dusk[0]), entered(dusk[1]), entered(dusk[2]), entered(dusk[3]),
                                   entered(dawn[3]), entered(dawn[2]), entered(dawn[1]), entered(dawn[0])};
    },
    "SUNSET CIVIL NAUTICAL ASTRONOMICAL ASTRONOMICAL NAUTICAL CIVIL SUNRISE: the night after JD, "
    "from the next sunset (the upper limb at the refracted horizon) through the evening's civil, nautical and "
    "astronomical dusk (the centre 6, 12 and 18 degrees down) to the morning's dawns and sunrise, Julian dates "
    "in the site's time scale, none for one that does not happen",
    AnswerForm::events);

}  // namespace
