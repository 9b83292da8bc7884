// The Earth of a tabulation step: computed for every object but the Moon, with the
// Earth's velocity left ready (the same bits as velearth makes) exactly when the step's
// reduction will ask for it at a date not already cached.
#include <gtest/gtest.h>

#include "apparent/apparent.h"
#include "common/state.h"
#include "orbits/orbits.h"
#include "support/same_bits.h"

namespace {

struct Case {
    int object;
    int skip;       // eskip: the current catalogue record is not observed
    bool earth;     // rearth computed for TDT
    bool velocity;  // the velocity left ready for TDT
};

TEST(EarthStep, EarthAndVelocityAsTheObjectNeedsThem) {
    const Case cases[] = {
        {0, 0, true, false},   // the Sun: no velocity
        {3, 0, false, false},  // the Moon: geocentric, no Earth at all
        {4, 0, true, true},    // a planet
        {99, 0, true, true},   // an orbit-catalogue body
        {88, 0, true, true},   // a catalogue star that is observed
        {88, 1, true, false},  // a catalogue record that is skipped
        {111, 0, true, true},  // a mosaic
    };
    const double dates[] = {2451545.0, 2460385.4166, 2415020.77};
    const int saved_obj = objnum, saved_skip = eskip;
    for (const Case& c : cases) {
        for (double J : dates) {
            SCOPED_TRACE("object " + std::to_string(c.object) + " skip " + std::to_string(c.skip) + " J " +
                         std::to_string(J));
            objnum = c.object;
            eskip = c.skip;
            JD = TDT = UT = J;
            for (double& x : rearth) x = -7.0;
            jvearth = -1.0;
            earth_step();

            double e[3], p[3];
            kepler(J, &earth, e, p);
            for (int i = 0; i < 3; ++i) {
                if (c.earth) {
                    EXPECT_TRUE(same_bits(rearth[i], e[i])) << i;
                    EXPECT_TRUE(same_bits(eapolar[i], p[i])) << i;
                } else {
                    EXPECT_EQ(rearth[i], -7.0) << i;
                }
            }
            if (!c.earth) continue;
            EXPECT_EQ(jvearth == J, c.velocity);
            if (!c.velocity) continue;
            // The velocity as velearth makes it from the same Earth.
            const double v[3] = {vearth[0], vearth[1], vearth[2]};
            jvearth = -1.0;
            velearth(J);
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(same_bits(v[i], vearth[i])) << i;
        }
    }
    objnum = saved_obj;
    eskip = saved_skip;
    jvearth = -1.0;
}

// A step at the date the velocity is already cached for leaves the cached velocity as it
// is, as velearth would.
TEST(EarthStep, CachedVelocityKept) {
    const int saved_obj = objnum;
    objnum = 4;
    JD = TDT = UT = 2455000.25;
    jvearth = TDT;
    vearth[0] = 1.0;
    vearth[1] = 2.0;
    vearth[2] = 3.0;
    earth_step();
    EXPECT_EQ(vearth[0], 1.0);
    EXPECT_EQ(vearth[1], 2.0);
    EXPECT_EQ(vearth[2], 3.0);
    objnum = saved_obj;
    jvearth = -1.0;
}

}  // namespace
