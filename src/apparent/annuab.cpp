// Annual aberration of light, Lorentz-transformation form.
#include <cmath>

#include "apparent/apparent.h"
#include "common/state.h"

// p: geocentric unit direction, rewritten to the direction seen by the moving Earth.
// The result keeps unit length.
int annuab(double p[3]) {
    velearth(TDT);
    double V[3];
    double w = 0.0, pV = 0.0;
    for (int i = 0; i < 3; ++i) {
        V[i] = vearth[i] / Clightaud;
        w += V[i] * V[i];
        pV += p[i] * V[i];
    }
    const double B = std::sqrt(1.0 - w);
    const double den = 1.0 + pV;
    const double A = B / den;
    const double D = (1.0 + pV / (1.0 + B)) / den;
    double x[3];
    for (int i = 0; i < 3; ++i) x[i] = A * p[i] + D * V[i];
    for (int i = 0; i < 3; ++i) p[i] = x[i];
    return 0;
}
