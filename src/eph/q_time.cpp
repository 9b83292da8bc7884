// Time-scale queries of kestu-eph.
#include "common/routines.h"
#include "common/state.h"
#include "eph/query.h"

namespace {

// deltat Y: Delta T in seconds for the decimal year Y from the built-in model (a Delta T
// given in a site file is not used here).
std::vector<double> q_deltat(const QueryArgs& a) {
    expect_args(a, 1, "deltat YEAR");
    const double saved = dtgiven;
    dtgiven = 0.0;
    const double v = deltat(number_arg(a, 0));
    dtgiven = saved;
    return {v};
}

QueryRegistrar r_deltat("deltat", "deltat YEAR", q_deltat);

}  // namespace
