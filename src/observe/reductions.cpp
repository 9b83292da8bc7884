// The reductions as the tabulation steps and the observing list run them: each computes
// the apparent place of its body at the current instant (apparent/) and hands it to altaz,
// which carries it to the horizon and through the observing gate.
#include <cmath>

#include "apparent/apparent.h"
#include "common/state.h"
#include "observe/follow_target.h"
#include "observe/observe.h"
#include "observe/observe_session.h"
#include "orbits/orbits.h"

int reduce(orbelem* el, double q[3], const double e[3]) {
    double polar[3];
    body_apparent_place(el, q, e, polar);
    altaz(polar, UT);
    return 0;
}

int doplanet() {
    orbelem* el = static_cast<orbelem*>(elobject);
    kepler(TDT, el, robject, obpolar);
    reduce(el, robject, rearth);
    return 0;
}

int rstar(catstar* star) {
    double polar[3];
    star_apparent_place(star, polar);
    altaz(polar, UT);
    return 0;
}

// The list's record: a star, or a body, which the script follows through its slot once
// the gate has accepted it.
int dostar() {
    const ListTarget& t = observe_session.list.target;
    if (t.kind == ListTarget::Kind::star) {
        rstar(static_cast<catstar*>(elobject));
        return 0;
    }
    double polar[3];
    target_apparent_place(t, polar);
    altaz(polar, UT);
    if (rejectalt != 0) return 0;
    double pointed[2], ut = 0.0;
    target_pointing(t, JD, pointed, ut);
    follow_target(t, JD, pointed, std::fabs(djd));
    return 0;
}

int dosun() {
    double polar[3];
    sun_apparent_place(polar);
    altaz(polar, UT);
    return 0;
}

int domoon() {
    double polar[3];
    moon_apparent_place(polar);
    altaz(polar, UT);
    return 0;
}
