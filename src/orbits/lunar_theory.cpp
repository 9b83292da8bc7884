// The lunar theory: the Moon's geocentric ecliptic place of date from its longitude and
// radius series and its latitude series, at one date or at two in one pass.
#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "orbits/fundamental_args.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"

namespace orbits {

double moon_wrap(double x) {
    if (x < -645000.0) x = x + TURNAS;
    if (x > 645000.0) x = x - TURNAS;
    return x;
}

namespace {
// gmoon's work after the series: pol holds g2plan's longitude and radius sums, lp the
// Moon's mean longitude of date, lat g1plan's latitude sum.
void gmoon_tail(double J, const sertab* lr, double lp, double lat, double rect[3], double pol[3]) {
    const double x = moon_wrap(pol[0] + lp);
    pol[0] = STR * x;
    pol[1] = STR * lat;
    const double r = (STR * pol[2] + 1.0) * lr->distance;
    pol[2] = r;
    epsiln(J);
    const double cb = std::cos(pol[1]), sb = std::sin(pol[1]);
    const double cl = std::cos(pol[0]), sl = std::sin(pol[0]);
    rect[0] = cb * cl * r;
    rect[1] = (coseps * cb * sl - sineps * sb) * r;
    rect[2] = (sineps * cb * sl + coseps * sb) * r;
}
}  // namespace

int gmoon_with(double J, const sertab* lr, const sertab* lat, double rect[3], double pol[3]) {
    g2plan(J, lr, pol);
    const double lp = series::mean_args.lp_equinox;
    gmoon_tail(J, lr, lp, g1plan(J, lat), rect, pol);
    return 0;
}

void gmoon_pair_with(double Ja, double Jb, const sertab* lr, const sertab* lat, double rect_a[3], double pol_a[3],
                     double rect_b[3], double pol_b[3]) {
    double lp[2], la[2];
    if (!g2plan_pair(Ja, Jb, lr, pol_a, pol_b, lp) || !g1plan_pair(Ja, Jb, lat, la)) {
        gmoon_with(Ja, lr, lat, rect_a, pol_a);
        gmoon_with(Jb, lr, lat, rect_b, pol_b);
        return;
    }
    gmoon_tail(Ja, lr, lp[0], la[0], rect_a, pol_a);
    gmoon_tail(Jb, lr, lp[1], la[1], rect_b, pol_b);
}

}  // namespace orbits

int gmoon(double J, double rect[3], double pol[3]) { return orbits::gmoon_with(J, &moonlr, &moonlat, rect, pol); }

int gmoon_pair(double Ja, double Jb, double rect_a[3], double pol_a[3], double rect_b[3], double pol_b[3]) {
    orbits::gmoon_pair_with(Ja, Jb, &moonlr, &moonlat, rect_a, pol_a, rect_b, pol_b);
    return 0;
}
