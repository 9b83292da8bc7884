// Topocentric place (diurnal aberration, parallax, altitude and azimuth) and the rise,
// transit and set estimate and refinement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <erfa.h>
#include "common/constants.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "horizon/rise_transit_set.h"
#include "horizon/topocentric.h"
#include "observe/observe.h"
#include "support/reduced_places.h"
#include "support/test_support.h"

namespace {

constexpr double TPI = 2.0 * PI;
constexpr double SIDEREAL = 1.00273790934;  // sidereal turns per solar day

struct Site {
    double glat, tlat, trho;
};

// Restores the built-in site and the shared variables these tests move.
class Horizon : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {glat, tlat, trho};
        glat = 42.17;
        dradt = ddecdt = 0.0;
        objnum = 4;
    }
    void TearDown() override {
        glat = saved_.glat;
        tlat = saved_.tlat;
        trho = saved_.trho;
    }
    Site saved_{};
};

// The altitude and azimuth of a place at hour angle H (radians), as the gate is given them.
ReducedPlace at_hour_angle(double H, double dec, double dist) {
    const double J = 2451545.3;
    const double last = sidrlt(J, tlong) * DTR / 240.0;
    const double place[3] = {last - H, dec, dist};
    return at_site(place, J);
}

TEST_F(Horizon, MeridianAltitudesAtTheBuiltInLatitude) {
    trho = 0.0;  // no diurnal aberration or parallax: the plain horizon transformation
    struct Case {
        double dec_deg, alt_deg, az_deg;
    };
    const std::vector<Case> cases = {{0.0, 47.83, 180.0}, {60.0, 72.17, 0.0}, {-40.0, 7.83, 180.0}};
    for (const Case& c : cases) {
        const ReducedPlace s = at_hour_angle(0.0, c.dec_deg * DTR, 1.0e38);
        // The gate sees the refracted altitude.
        EXPECT_NEAR(s.alt, c.alt_deg + refrac(c.alt_deg), 1e-9) << c.dec_deg;
        EXPECT_NEAR(std::fmod(s.az + 1e-9, 360.0), c.az_deg, 1e-6) << c.dec_deg;
    }
}

TEST_F(Horizon, AltitudeAndAzimuthAgreeWithErfa) {
    trho = 0.0;
    MaxDiff worst("altitude - eraHd2ae with refraction, degrees");
    for (double H = -3.0; H <= 3.0; H += 0.7) {
        for (double dec = -1.4; dec <= 1.4; dec += 0.35) {
            double az, el;
            eraHd2ae(H, dec, glat * DTR, &az, &el);
            const ReducedPlace s = at_hour_angle(H, dec, 1.0e38);
            const double h = el * RTD;
            EXPECT_NEAR(s.alt, h + refrac(h), 1e-9);
            double daz = std::remainder(s.az - az * RTD, 360.0);
            EXPECT_NEAR(daz * std::cos(el), 0.0, 1e-9);
            worst.add(s.alt - h - refrac(h), H);
        }
    }
    RecordProperty("worst_alt_deg", std::to_string(worst.max()));
    EXPECT_LT(worst, 1e-9);
}

TEST_F(Horizon, DiurnalAberration) {
    tlat = 42.38;
    trho = 0.9985;
    const double w = 0.9985 * 1.5472e-6 * std::cos(42.38 * DTR);
    // On the meridian the site moves east: right ascension grows by w / cos(dec), the
    // declination is untouched; six hours east, the declination moves and the RA not.
    double ra = 1.0, dec = 0.3;
    diurab(1.0, &ra, &dec);
    EXPECT_NEAR(ra - 1.0, w / std::cos(0.3), 1e-15);
    EXPECT_EQ(dec, 0.3);
    ra = 1.0;
    dec = 0.3;
    diurab(1.0 + PI / 2, &ra, &dec);
    EXPECT_NEAR(ra, 1.0, 1e-20);
    EXPECT_NEAR(dec - 0.3, w * std::sin(0.3), 1e-15);
    // The shift is about 0.32" at the equator of a site on the equator.
    tlat = 0.0;
    trho = 1.0;
    ra = 0.0;
    dec = 0.0;
    diurab(0.0, &ra, &dec);
    EXPECT_NEAR(ra * RTS, 0.3191, 0.0001);
}

TEST_F(Horizon, DiurnalParallax) {
    tlat = 42.38;
    trho = 0.9985;
    const double last = 2.0;
    // Beyond 1758.8 au nothing happens; at 1758.8 au the place still moves.
    for (double dist : {1.0e38, 1758.80001}) {
        double ra = 1.0, dec = 0.2;
        EXPECT_EQ(diurpx(last, &ra, &dec, dist), -1);
        EXPECT_EQ(ra, 1.0);
        EXPECT_EQ(dec, 0.2);
    }
    double ra = 1.0, dec = 0.2;
    EXPECT_EQ(diurpx(last, &ra, &dec, 1758.8), 0);
    EXPECT_NE(dec, 0.2);
    // A body in the site's geocentric zenith keeps its direction.
    ra = last;
    dec = 42.38 * DTR;
    diurpx(last, &ra, &dec, 0.0026);
    EXPECT_NEAR(ra, last, 1e-12);
    EXPECT_NEAR(dec, 42.38 * DTR, 1e-12);
    // A body on the geocentric horizon is lowered by its horizontal parallax,
    // asin(rho / D): the Moon at 60.27 Earth radii by about 57'.
    glat = tlat = 0.0;
    trho = 1.0;
    const double D_au = 60.27 * 0.001 * aearth / au;
    const ReducedPlace s = at_hour_angle(PI / 2, 0.0, D_au);
    const double h = -std::atan(1.0 / 60.27) * RTD;  // about -57'
    EXPECT_NEAR(s.alt, h + refrac(h), 2e-4);
}

TEST_F(Horizon, TransitRiseSetEstimates) {
    struct Case {
        int obj;
        double glat, dec_deg, H;
        int found;
        double r_trnsit, r_rise, r_set;
    };
    const std::vector<Case> cases = {
        {4, 42.17, 0.0, 0.0, 1, PI, 1.5617773, 4.7214081},
        {0, 42.17, 0.0, 0.0, 1, PI, 1.5555144, 4.7276710},
        {4, 42.17, 60.0, 0.0, 0, PI, -10.0, -10.0},
        {4, 42.17, -60.0, 0.0, 0, PI, -10.0, -10.0},
        {4, 90.0, 10.0, 0.0, 0, PI, -10.0, -10.0},   // site at the pole
        {4, 42.17, 90.0, 0.0, 0, PI, -10.0, -10.0},  // body at the pole
        // hour angles outside [-pi, pi] are brought back first
        {4, 42.17, 0.0, TPI, 1, PI, 1.5617773, 4.7214081},
        {4, 42.17, 0.0, -3 * TPI, 1, PI, 1.5617773, 4.7214081},
        // one sidereal hour past the meridian: the transit was an hour (of rate) earlier
        {4, 42.17, 0.0, PI / 12, 1, PI - PI / 12 / SIDEREAL, 1.5617773 - PI / 12 / SIDEREAL,
         4.7214081 - PI / 12 / SIDEREAL},
    };
    for (const Case& c : cases) {
        objnum = c.obj;
        glat = c.glat;
        f_trnsit = 1 - c.found;
        trnsit(2451545.0, c.H, c.dec_deg * DTR);
        SCOPED_TRACE("obj " + std::to_string(c.obj) + " lat " + std::to_string(c.glat) + " dec " +
                     std::to_string(c.dec_deg) + " H " + std::to_string(c.H));
        EXPECT_EQ(f_trnsit, c.found);
        EXPECT_NEAR(r_trnsit, c.r_trnsit, 1e-7);
        EXPECT_NEAR(r_rise, c.r_rise, 1e-7);
        EXPECT_NEAR(r_set, c.r_set, 1e-7);
    }
}

TEST_F(Horizon, MoonHorizonAndRatesShiftTheEstimates) {
    // The Moon's parallax puts its rising horizon above a planet's: later rise, earlier set.
    objnum = 4;
    trnsit(2451545.0, 0.0, 0.0);
    const double planet_rise = r_rise, planet_set = r_set;
    objnum = 3;
    obpolar[2] = 0.00257;
    trnsit(2451545.0, 0.0, 0.0);
    EXPECT_GT(r_rise, planet_rise + 0.001);
    EXPECT_LT(r_set, planet_set - 0.001);
    // A body moving east (growing right ascension) transits later each day.
    objnum = 4;
    dradt = 0.2;
    trnsit(2451545.0, -1.0, 0.0);
    EXPECT_NEAR(r_trnsit, PI + 1.0 / (SIDEREAL - 0.2 / TPI), 1e-12);
    dradt = 0.0;
    // A body moving north at a northern site stands lower at its rising and higher at its
    // setting: both events come later.
    ddecdt = 0.2;
    trnsit(2451545.0, 0.0, 0.0);
    EXPECT_GT(r_rise, planet_rise);
    EXPECT_GT(r_set, planet_set);
    ddecdt = 0.0;
}

// A body fixed on the sky: its hour angle grows at the sidereal rate. The fake reduction
// reads the trial date from JD (the refinement sets it), so this runs whatever the time
// scales do.
struct FakeSky {
    double J0 = 0, H0 = 0, dec = 0;
    int calls = 0;
    double switch_dec_after = 1e9;  // from this call on, use dec2
    double dec2 = 0;
    bool wobble = false;  // a transit estimate that never settles
};
FakeSky sky;

int fake_body() {
    ++sky.calls;
    if (sky.wobble) {
        trnsit(JD, (sky.calls % 2) ? 1.0 : -1.0, sky.dec);
        return 0;
    }
    const double dec = sky.calls > sky.switch_dec_after ? sky.dec2 : sky.dec;
    trnsit(JD, sky.H0 + TPI * SIDEREAL * (JD - sky.J0), dec);
    return 0;
}

struct IterCase {
    double J0, H0;
};

TEST_F(Horizon, RefinementFindsTheEventsAndRestoresTheDate) {
    // Start dates near 0h, midday and 24h UT, with transits before 0h, on the day and
    // after 24h.
    const std::vector<IterCase> cases = {
        {2451545.25, -1.0}, {2451545.0, 0.3}, {2451544.55, 1.0},
        {2451545.45, -1.0}, {2451545.2, 2.9}, {2451545.3, -2.9},
    };
    const double H0 = std::acos(-0.009890037858741148 / std::cos(42.17 * DTR));
    for (const IterCase& c : cases) {
        sky = FakeSky{c.J0, c.H0, 0.0};
        JD = TDT = UT = c.J0;
        fake_body();  // the tabulation step's own reduction leaves the first estimate
        std::string out = capture_stdout([] { iter_trnsit(fake_body); });
        const double transit = c.J0 - c.H0 / (TPI * SIDEREAL);
        SCOPED_TRACE("J0 " + std::to_string(c.J0) + " H0 " + std::to_string(c.H0));
        EXPECT_NEAR(t_trnsit, transit, 1e-8);
        EXPECT_NEAR(t_rise, transit - H0 / (TPI * SIDEREAL), 1e-8);
        EXPECT_NEAR(t_set, transit + H0 / (TPI * SIDEREAL), 1e-8);
        // The transit day is the universal-time day of the start date, within a day.
        EXPECT_LT(std::fabs(transit - c.J0), 0.5);
        EXPECT_LE(sky.calls, 1 + 3 * 20);
        // Restored date.
        EXPECT_EQ(JD, c.J0);
        EXPECT_EQ(UT, c.J0);
        EXPECT_EQ(TDT, c.J0);
        // Lines in order, with the hours of visibility.
        const auto pt = out.find("local meridian transit ");
        const auto pr = out.find("rises ");
        const auto ps = out.find("sets ");
        char vis[64];
        std::snprintf(vis, sizeof vis, "Visible hours %.4f\n", 24.0 * 2.0 * H0 / (TPI * SIDEREAL));
        const auto pv = out.find(vis);
        ASSERT_NE(pt, std::string::npos) << out;
        ASSERT_NE(pr, std::string::npos) << out;
        ASSERT_NE(ps, std::string::npos) << out;
        ASSERT_NE(pv, std::string::npos) << out;
        EXPECT_LT(pt, pr);
        EXPECT_LT(pr, ps);
        EXPECT_LT(ps, pv);
    }
}

TEST_F(Horizon, RefinementStopsOnFailedSearches) {
    // A transit estimate that never settles: bounded, nothing printed about events.
    sky = FakeSky{2451545.25, -1.0, 0.0};
    sky.wobble = true;
    JD = TDT = UT = 2451545.25;
    fake_body();
    sky.calls = 0;
    std::string out = capture_stdout([] { iter_trnsit(fake_body); });
    EXPECT_EQ(sky.calls, 20);
    EXPECT_EQ(out.find("transit"), std::string::npos) << out;
    EXPECT_EQ(out.find("rises"), std::string::npos);
    EXPECT_EQ(JD, 2451545.25);
    EXPECT_EQ(UT, 2451545.25);

    // The transit settles, then the body no longer crosses the horizon: transit only.
    sky = FakeSky{2451545.25, -1.0, 0.0};
    sky.switch_dec_after = 2;  // the step's call and the one transit trial at dec 0
    sky.dec2 = 80.0 * DTR;
    JD = TDT = UT = 2451545.25;
    fake_body();
    out = capture_stdout([] { iter_trnsit(fake_body); });
    EXPECT_NE(out.find("local meridian transit "), std::string::npos) << out;
    EXPECT_EQ(out.find("rises"), std::string::npos) << out;
    EXPECT_EQ(out.find("sets"), std::string::npos) << out;
    EXPECT_EQ(out.find("Visible hours"), std::string::npos) << out;
    EXPECT_EQ(sky.calls, 4);  // one failed trial each for the rise and the set
    EXPECT_EQ(JD, 2451545.25);

    // Never rises from the start: the transit line alone, no rise or set trials.
    sky = FakeSky{2451545.25, -1.0, -60.0 * DTR};
    JD = TDT = UT = 2451545.25;
    fake_body();
    out = capture_stdout([] { iter_trnsit(fake_body); });
    EXPECT_NE(out.find("local meridian transit "), std::string::npos);
    EXPECT_EQ(out.find("rises"), std::string::npos);
    EXPECT_EQ(sky.calls, 2);
}

// altaz keeps the estimate of its topocentric step where the search starts, and hands the
// gate the step's altitude.
TEST_F(Horizon, AltazKeepsItsTopocentricStep) {
    JD = TDT = UT = 2451545.3;
    dradt = 0.05;
    ddecdt = -0.01;
    for (double dec : {-0.4, 0.2, 1.3}) {
        const double place[3] = {1.1, dec, 0.0026};
        objnum = 3;
        obpolar[2] = 0.0026;
        const TopocentricStep step = topocentric_step(place, UT, body_horizon_sine(3), dradt, ddecdt);
        r_trnsit = r_rise = r_set = -99.0;
        capture_stdout([&] { altaz(place, UT); });
        EXPECT_EQ(r_trnsit, step.estimate.transit) << dec;
        EXPECT_EQ(r_rise, step.estimate.rise) << dec;
        EXPECT_EQ(r_set, step.estimate.set) << dec;
        EXPECT_EQ(f_trnsit, step.estimate.crosses ? 1 : 0) << dec;
        EXPECT_EQ(at_site(place, UT).alt, step.position.alt_deg) << dec;
    }
    dradt = ddecdt = 0.0;
}

}  // namespace
