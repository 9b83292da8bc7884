// Diurnal aberration: the displacement caused by the site's motion with the Earth's
// rotation.
#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "horizon/horizon.h"

// last: local apparent sidereal time, radians. ra, dec updated in place.
int diurab(double last, double* ra, double* dec) {
    const double H = last - *ra;
    const double k = 1.5472e-6;  // constant of diurnal aberration, radians (0.3191")
    const double w = trho * k * std::cos(tlat * DTR);
    const double cd = std::cos(*dec);
    const double dra = (cd == 0.0) ? 0.0 : w * std::cos(H) / cd;
    const double ddec = w * std::sin(H) * std::sin(*dec);
    *ra += dra;
    *dec += ddec;
    return 0;
}
