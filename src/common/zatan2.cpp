// Full-circle arctangent: the polar angle of the point (x, y) in [0, 2*pi).
#include <cmath>

#include "common/constants.h"
#include "common/zatan2.h"

double zatan2(double x, double y) {
    // Quadrant code: 2 for x < 0, plus 1 for y < 0.
    int code = 0;
    if (x < 0.0) code = 2;
    if (y < 0.0) code |= 1;

    if (x == 0.0) {
        if (code & 1) return 1.5 * PI;
        if (y == 0.0) return 0.0;
        return 0.5 * PI;
    }
    if (y == 0.0) {
        if (code & 2) return PI;
        return 0.0;
    }
    // Offset that brings atan(y/x), which lies in (-pi/2, pi/2), into the right quadrant.
    static const double offset[4] = {0.0, 2.0 * PI, PI, PI};
    const double w = offset[code] + std::atan(y / x);
    // Just below the positive x axis the sum can round up to a full turn, which is the
    // direction 0.
    return w < 2.0 * PI ? w : 0.0;
}
