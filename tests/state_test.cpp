// reset_module_state puts every variable of the module state back to its start value: the
// values this binary starts with are taken before anything runs, every variable is then
// changed, and the reset must bring back the starting values exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "console/console.h"
#include "orbits/orbits.h"
#include "support/same_bits.h"

namespace {

// One copy of the module's variables, grouped by type so that two copies can be compared group by
// group. Positions inside each vector follow the order in which snapshot fills it.
struct Scalars {
    std::vector<double> d;
    std::vector<long> i;
    std::vector<std::string> s;
    std::vector<std::vector<double>> v;
    std::vector<orbelem> records;
    catstar star;
    orbelem orbit;
};

// Addresses, not values, so that snapshot reads and scribble writes the same variables through one
// list. A new double must be added here to be both changed and compared. The order matters: the
// first test finds Clightaud at index 11, and an entry put in before it would shift that check.
std::vector<double*> doubles() {
    return {&JD,        &TDT,     &UT,        &tlong,    &glat,      &height,    &tlat,       &trho,       &attemp,
            &atpress,   &dtgiven, &Clightaud, &djd,      &rearth[0], &rearth[2], &eapolar[1], &robject[0], &obpolar[2],
            &day,       &seconds, &jdeps,     &eps,      &coseps,    &sineps,    &jdnut,      &nutl,       &nuto,
            &EO,        &SE,      &SO,        &pq,       &ep,        &qe,        &jvearth,    &vearth[0],  &vearth[1],
            &vearth[2], &dradt,   &ddecdt,    &r_trnsit, &r_rise,    &r_set,     &t_trnsit,   &t_rise,     &t_set,
            &eminra,    &emaxra,  &emindec,   &emaxdec,  &eminmag,   &emaxalt,   &mosaic_ra,  &mosaic_dec};
}

Scalars snapshot() {
    Scalars s;
    for (double* p : doubles()) s.d.push_back(*p);
    // The pointer elobject is kept as 0 or 1, so the comparison tells whether it is set, not which
    // record it points to.
    s.i = {jdflag,
           ntab,
           objnum,
           cyear,
           month,
           hours,
           minutes,
           f_trnsit,
           erangecnt,
           caminicnt,
           expinicnt,
           mosaic_ranum,
           mosaic_decnum,
           linenum,
           eskip,
           rejectalt,
           elobject == nullptr ? 0L : 1L};
    s.s = {eclass, starnam, orbnam};
    s.v = {eminalt, eazstart, eazend};
    s.records = {mercury, venus, earth, mars, jupiter, saturn, uranus, neptune, pluto, test};
    s.star = fstar;
    s.orbit = forbit;
    for (const std::string& t : cameraini) s.s.push_back(t);
    // The x keeps the two lists apart in the joined vector: without it, the last line of cameraini
    // could move to the front of exposure and leave s.s unchanged.
    for (const std::string& t : exposure) s.s.push_back("x" + t);
    return s;
}

// Writes to every variable that snapshot copies, so that one the reset passes over keeps its value
// from here and fails the comparison.
void scribble() {
    double k = 1.5;
    // k grows before each store: JD gets 2.5, TDT 3.5 and Clightaud, at index 11, 13.5. No two
    // doubles share a value.
    for (double* p : doubles()) *p = (k += 1.0);
    jdflag = 2, ntab = 7, objnum = 5, cyear = 1999, month = 7, hours = 3, minutes = 9;
    f_trnsit = 1, erangecnt = 2, caminicnt = 3, expinicnt = 4, mosaic_ranum = 5, mosaic_decnum = 6;
    linenum = 40, eskip = 1, rejectalt = 1;
    elobject = &mars;
    eclass = "GX", starnam = "stars.cat", orbnam = "other.cat";
    eminalt = {10.0}, eazstart = {0.0}, eazend = {90.0};
    cameraini = {"opencommport:\n"}, exposure = {"expose:120\n"};
    fstar = catstar{"Vega", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
    // Must be filled before the last statement copies it into earth, which then loses its name and
    // gets a null series.
    forbit = orbelem{"Encke", 1, 2, 3, 4, 5, 6, 0.8, 8, 9, 10, 11, nullptr, 12, 13, 14};
    for (orbelem* r : {&mercury, &venus, &earth, &mars, &jupiter, &saturn, &uranus, &neptune, &pluto, &test}) {
        r->hlon = 1.0;
        r->hrad = 2.0;
        r->ecc = 0.5;
    }
    earth = forbit;  // an orbit catalogue record named Earth replaces the Earth's
}

// Exact comparison without a tolerance, since a reset has to bring back the very same values. The
// series is compared by address, not by content, and a NaN in a number field would make two
// records unequal.
bool same(const orbelem& a, const orbelem& b) {
    return a.name == b.name && a.epoch == b.epoch && a.incl == b.incl && a.node == b.node && a.peri == b.peri &&
           a.axis == b.axis && a.dmotion == b.dmotion && a.ecc == b.ecc && a.anomaly == b.anomaly &&
           a.equinox == b.equinox && a.mag == b.mag && a.semidiam == b.semidiam && a.series == b.series &&
           a.hlon == b.hlon && a.hrad == b.hrad && a.spare == b.spare;
}

TEST(ModuleState, ResetRestoresEveryStartValue) {
    const Scalars start = snapshot();               // nothing has run in this binary yet
    EXPECT_EQ(start.d[11], Clight * 86400.0 / au);  // Clightaud is set from the start
    // The second round would fail if the first one had altered the values that the reset restores
    // from.
    for (int round = 0; round < 2; ++round) {
        scribble();
        const Scalars changed = snapshot();
        // ASSERT ends the test here: a double that scribble left at its start value would pass the
        // comparison below even if the reset never touched it.
        for (std::size_t k = 0; k < start.d.size(); ++k) ASSERT_NE(changed.d[k], start.d[k]) << k;
        reset_module_state();
        const Scalars back = snapshot();
        for (std::size_t k = 0; k < start.d.size(); ++k) EXPECT_EQ(back.d[k], start.d[k]) << "double " << k;
        EXPECT_EQ(back.i, start.i);
        EXPECT_EQ(back.s, start.s);
        EXPECT_EQ(back.v, start.v);
        for (std::size_t k = 0; k < start.records.size(); ++k)
            EXPECT_TRUE(same(back.records[k], start.records[k])) << start.records[k].name;
        EXPECT_TRUE(same(back.orbit, start.orbit));
        EXPECT_EQ(back.star.objname, start.star.objname);
        EXPECT_TRUE(same_bits(back.star.epoch_jd, start.star.epoch_jd));
        EXPECT_EQ(back.star.ra_rad, start.star.ra_rad);
        EXPECT_EQ(back.star.vmag, start.star.vmag);
    }
}

// The records start as the built-in ones: each with its series except the test orbit.
TEST(ModuleState, StartRecordsAreTheBuiltInOnes) {
    earth.name = "Earth from a catalogue";  // as a catalogue record named Earth leaves it
    earth.series = nullptr;
    // Resetting here makes the checks below independent of the tests that ran before.
    reset_module_state();
    EXPECT_EQ(earth.series, &ear404);
    EXPECT_EQ(mars.series, &mar404);
    EXPECT_EQ(test.series, nullptr);
    // The trailing blanks are part of the name.
    EXPECT_EQ(earth.name, "Earth          ");
}

}  // namespace
