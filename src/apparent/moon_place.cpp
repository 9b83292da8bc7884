// Apparent place of the Moon.
#include <cmath>

#include "apparent/apparent.h"
#include "apparent/apparent_session.h"
#include "common/constants.h"
#include "common/state.h"
#include "common/zatan2.h"
#include "orbits/orbits.h"

namespace {

// moonll's work after the lunar theory: pol holds gmoon's polar place at J.
void moonll_tail(double J, double rect[3], double pol[3]) {
    MoonLastPlace& last = apparent_session.moon;
    epsiln(J);
    for (int i = 0; i < 3; ++i) obpolar[i] = pol[i];
    pol[0] -= DTR * 0.0118 * last.Rearth / pol[2];
    const double cb = std::cos(pol[1]), sb = std::sin(pol[1]);
    const double cl = std::cos(pol[0]), sl = std::sin(pol[0]);
    rect[0] = cb * cl;
    rect[1] = coseps * cb * sl - sineps * sb;
    rect[2] = sineps * cb * sl + coseps * sb;
    nutate(TDT, rect);
    last.ra = zatan2(rect[0], rect[1]);
    last.dec = std::asin(rect[2]);
}

}  // namespace

// J: dynamical time for the lunar theory. rect receives the apparent unit direction of
// date, pol the geometric ecliptic longitude (with the small fixed correction), latitude
// and distance. Nutation always uses TDT.
int moonll(double J, double rect[3], double pol[3]) {
    epsiln(J);
    gmoon(J, rect, pol);
    moonll_tail(J, rect, pol);
    return 0;
}

void moon_apparent_place(double polar[3]) {
    MoonLastPlace& last = apparent_session.moon;
    last.Rearth = 0.001 * aearth / au;
    // The places 0.001 day apart from one pass over the lunar tables.
    const double J1 = TDT - 0.001, J = TDT;
    double rect1[3], pol1[3], rect[3], pol[3];
    gmoon_pair(J1, J, rect1, pol1, rect, pol);
    moonll_tail(J1, rect1, pol1);
    const double ra1 = last.ra, dec1 = last.dec;
    moonll_tail(J, rect, pol);
    dradt = last.ra - ra1;
    if (dradt >= PI) dradt -= 2.0 * PI;
    if (dradt <= -PI) dradt += 2.0 * PI;
    dradt *= 1000.0;
    ddecdt = (last.dec - dec1) * 1000.0;
    polar[0] = last.ra;
    polar[1] = last.dec;
    polar[2] = pol[2];
}
