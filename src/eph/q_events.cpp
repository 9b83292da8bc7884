// Queries of events at the site: the next rise, transit and set of a body, and the
// twilights of a night. They take the rise, transit and set search of the tabulations,
// with trials that compute the body's place at each trial time without printing. Times
// are Julian dates in the site's time scale; an event that does not happen is none.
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

// The altitude of the body's centre at its events: its own horizon (body_horizon_sine), or
// a fixed altitude for the twilights.
struct Horizon {
    bool own = true;
    double sin_h0 = 0.0;
};

RiseSetEstimate estimate_at(const EphBody& body, const Horizon& h, double ut) {
    set_universal_instant(ut);
    double place[3];
    body_place_now(body, place);
    const double sin_h0 = h.own ? body_horizon_sine(body.object) : h.sin_h0;
    return topocentric_step(place, UT, sin_h0, dradt, ddecdt).estimate;
}

struct Events {
    std::vector<double> rises, transits, sets;  // universal time
};

// The events the searches find from the days of ut - 1 to ut + days: each search finds the
// transit of its universal-time day, the rise before it and the set after it.
Events events_around(const EphBody& body, const Horizon& h, double ut, int days) {
    Events e;
    for (int d = -1; d <= days; ++d) {
        const double start = ut + d;
        const RiseSetEstimate first = estimate_at(body, h, start);
        const RiseTransitSet found =
            search_rise_transit_set(first, start, [&](double t) { return estimate_at(body, h, t); });
        if (found.transit_ok) e.transits.push_back(found.transit);
        if (found.rise_ok) e.rises.push_back(found.rise);
        if (found.set_ok) e.sets.push_back(found.set);
    }
    return e;
}

// The first time after `after` and at most `within` days later; none when there is none.
double next_after(const std::vector<double>& times, double after, double within) {
    double best = none;
    for (double t : times)
        if (t > after && t <= after + within && !(t >= best)) best = t;
    return best;
}

double entered(double ut) { return std::isnan(ut) ? none : entered_date_of_ut(ut); }

// The instant of the site's date jd as universal time, with the instant put back.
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
        const Events e = events_around(body, Horizon{}, ut, static_cast<int>(riseset_days) + 1);
        return std::vector<double>{entered(next_after(e.rises, ut, riseset_days)),
                                   entered(next_after(e.transits, ut, riseset_days)),
                                   entered(next_after(e.sets, ut, riseset_days))};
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
        const Horizon horizons[4] = {Horizon{}, Horizon{false, std::sin(-6.0 * DTR)},
                                     Horizon{false, std::sin(-12.0 * DTR)}, Horizon{false, std::sin(-18.0 * DTR)}};
        double dusk[4], dawn[4];
        for (int k = 0; k < 4; ++k) dusk[k] = next_after(events_around(sun, horizons[k], ut, 2).sets, ut, 1.0);
        // The night begins at its first dusk (the sunset, where the Sun sets) and ends at
        // its first dawn; a dusk after that belongs to a later night.
        double start = none;
        for (double t : dusk)
            if (!std::isnan(t) && !(t >= start)) start = t;
        if (std::isnan(start)) start = ut;
        for (int k = 0; k < 4; ++k) dawn[k] = next_after(events_around(sun, horizons[k], start, 2).rises, start, 1.0);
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
