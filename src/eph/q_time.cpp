// Time queries of kestu-eph: Delta T and sidereal time.
#include <vector>

#include "common/state.h"
#include "eph/query.h"
#include "horizon/horizon.h"
#include "time/time.h"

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

QueryRegistrar r_deltat("deltat", "deltat YEAR", q_deltat,
                        "DT_S: Delta T (TDT - UT) in seconds for a decimal year, from the built-in model");

const char* const sidereal_usage = "sidereal JD_UT LONGITUDE_DEG JD_TDT";
QueryRegistrar r_sidereal(
    "sidereal", sidereal_usage,
    [](const QueryArgs& a) {
        expect_args(a, 3, sidereal_usage);
        const double jd_ut = number_arg(a, 0);
        const double longitude = number_arg(a, 1);
        TDT = number_arg(a, 2);
        return std::vector<double>{sidrlt(jd_ut, longitude)};
    },
    "SECONDS: local apparent sidereal time, seconds of time in [0, 86400)");

}  // namespace
