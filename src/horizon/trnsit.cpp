// Rise, transit and set: a first estimate from one position, and the refinement that
// re-runs a body's whole reduction at the estimated times.
#include <cmath>
#include <cstdio>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/object_numbers.h"
#include "common/script_file.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "horizon/rise_transit_set.h"
#include "time/civil_date.h"
#include "time/time.h"

namespace {

constexpr double TPI = 2.0 * PI;
constexpr double SIN_34ARCMIN = 0.009890037858741148;    // refraction at the horizon
constexpr double SIN_M50ARCMIN = -0.014543897651582658;  // Sun: refraction + semidiameter
constexpr double RAD_34ARCMIN = 0.009890199094634533;
constexpr double TOLERANCE = 0.0001;  // days (8.64 s)
constexpr int MAX_PASSES = 20;

// Moves an event time of day into [0, 2pi] by shifting its day, once each way.
void wrap(double& r, double& event_day) {
    if (r < 0.0) {
        event_day -= 1.0;
        r += TPI;
    }
    if (r > TPI) {
        event_day += 1.0;
        r -= TPI;
    }
}

}  // namespace

double body_horizon_sine(int object) {
    if (object == object_sun) return SIN_M50ARCMIN;
    if (object == object_moon) {
        const double pm = std::asin(1.0 / (obpolar[2] * AU_EARTH_RADII_ROUNDED));  // horizontal parallax
        return std::sin(0.7274924 * pm - RAD_34ARCMIN - 3.874e-7);
    }
    return -SIN_34ARCMIN;
}

RiseSetEstimate rise_set_estimate(double J, double H, double dec, double sh0, double ra_rate, double dec_rate) {
    RiseSetEstimate e;
    const double phi = glat * DTR;
    const double x = TPI * (J - std::floor(J - 0.5) - 0.5);  // time of day, 0 at 0h UT

    H = std::remainder(H, TPI);  // into [-pi, pi] in one step, whatever its size

    const double rho = 1.00273790934 - ra_rate / TPI;  // hour-angle turns per solar day
    e.transit = x - H / rho;

    const double cphi = std::cos(phi), cdec = std::cos(dec);
    if (cphi == 0.0 || cdec == 0.0) return e;

    const double sphi = std::sin(phi), sdec = std::sin(dec);
    const double cH0 = (sh0 - sphi * sdec) / (cphi * cdec);
    if (!(cH0 > -1.0 && cH0 < 1.0)) return e;
    e.crosses = true;

    const double s = -dec_rate * (sphi - SIN_34ARCMIN * sdec) / (TPI * cphi * cdec * cdec) / std::sqrt(1.0 - cH0 * cH0);
    const double H0 = std::acos(cH0);
    e.rise = x - (H + H0) * (1.0 + s) / rho;
    e.set = x - (H - H0) * (1.0 - s) / rho;
    return e;
}

void keep_rise_set_estimate(const RiseSetEstimate& e) {
    f_trnsit = e.crosses ? 1 : 0;
    r_trnsit = e.transit;
    r_rise = e.rise;
    r_set = e.set;
}

// J: universal time; H: local hour angle; dec: declination (radians). The current
// object's horizon and apparent motion.
int trnsit(double J, double H, double dec) {
    keep_rise_set_estimate(rise_set_estimate(J, H, dec, body_horizon_sine(objnum), dradt, ddecdt));
    return 0;
}

// Evaluates the body at trial date t: the date line, the Earth (when the body's reduction
// needs it), the full reduction.
int iter_func(double t, int (*fn)()) {
    JD = t;
    update();
    earth_step();
    fn();
    return 0;
}

namespace {

// Refines a rise (direction -1) or a set (direction +1) from the time of day in *r, which
// every trial's trnsit rewrites. A rise after the transit belongs to the day before, a set
// before it to the day after. On success the event's date goes to *out.
bool refine_event(double* r, double event_day, double direction, int (*fn)(), double* out) {
    wrap(*r, event_day);
    double t = *r / TPI + event_day;
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        const double tprev = t;
        iter_func(tprev, fn);
        if (!f_trnsit) return false;
        t = *r / TPI + event_day;
        if (direction * (t - t_trnsit) < 0.0) {
            event_day += direction;
            t = *r / TPI + event_day;
        }
        if (std::isfinite(t) && std::fabs(t - tprev) <= TOLERANCE) {
            *out = t;
            return true;
        }
    }
    return false;
}

}  // namespace

// Each search runs at most MAX_PASSES trials. It fails when it does not settle within
// them, or when a trial finds no crossing of the horizon (f_trnsit 0): the times are then
// not meaningful. The trials print their date lines and positions, as tabulation steps do;
// the instant of the step is put back afterwards without printing.
RiseTransitSet search_rise_transit_set(int (*fn)()) {
    const double saveJD = JD, saveTDT = TDT, saveUT = UT;
    RiseTransitSet found;

    double event_day = std::floor(UT - 0.5) + 0.5;

    // Transit.
    wrap(r_trnsit, event_day);
    double t = r_trnsit / TPI + event_day;
    const double base = event_day;
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        event_day = base;
        const double tprev = t;
        iter_func(tprev, fn);
        wrap(r_trnsit, event_day);
        t = r_trnsit / TPI + event_day;
        if (std::isfinite(t) && std::fabs(t - tprev) <= TOLERANCE) {
            found.transit_ok = true;
            break;
        }
    }
    const double transit_day = event_day;
    const double set_estimate = r_set;

    if (found.transit_ok) {
        t_trnsit = t;
        found.transit = t;
        if (f_trnsit) {
            found.rise_ok = refine_event(&r_rise, transit_day, -1.0, fn, &t_rise);
            r_set = set_estimate;
            found.set_ok = refine_event(&r_set, transit_day, 1.0, fn, &t_set);
        }
        found.rise = t_rise;
        found.set = t_set;
    }
    found.last_trial_tdt = TDT;

    JD = saveJD;
    TDT = saveTDT;
    UT = saveUT;
    return found;
}

// A failed event is not printed, nor anything that needs it.
int iter_trnsit(int (*fn)()) {
    const RiseTransitSet e = search_rise_transit_set(fn);
    if (e.transit_ok) {
        DialogueOnly report;  // the times of the events are not part of the script
        // Each event's date line names universal time, or TDT where the event falls on the
        // last trial's dynamical time.
        auto event_date = [&](double t) { print_date(t, t == e.last_trial_tdt ? DateScale::tdt : DateScale::ut); };
        std::printf("local meridian transit ");
        event_date(e.transit);
        if (e.rise_ok) {
            std::printf("rises ");
            event_date(e.rise);
        }
        if (e.set_ok) {
            std::printf("sets ");
            event_date(e.set);
        }
        if (e.rise_ok && e.set_ok) std::printf("Visible hours %.4f\n", 24.0 * (e.set - e.rise));
    }
    update();
    return 0;
}
