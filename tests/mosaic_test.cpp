// The mosaic grid: tile order, tile centres, the comment lines, and the record left at
// the last tile. The tile comment lines are picked out of everything printed, so the
// lines each tile's reduction adds do not matter here.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "observe/observe.h"
#include "observe_fixture.h"
#include "orbits/orbits.h"
#include "support/test_support.h"

namespace {

struct Tile {
    int i, j;
    double ra, dec;
};

std::string fmt_lf(double x) {
    char b[64];
    std::snprintf(b, sizeof b, "%lf", x);
    return b;
}

// The tiles as announced in the script, in order.
std::vector<Tile> tiles_in(const std::string& out) {
    std::vector<Tile> tiles;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        Tile t{};
        if (std::sscanf(line.c_str(), ";        i= %d j = %d ra = %lf, dec = %lf", &t.i, &t.j, &t.ra, &t.dec) == 4)
            tiles.push_back(t);
    }
    return tiles;
}

class Mosaic : public ::testing::Test {
protected:
    void SetUp() override { reset_observing_state(); }
    std::string run(double ra0, double dec0) {
        fstar.ra_rad = ra0;
        fstar.dec_rad = dec0;
        fstar.epoch_jd = J2000;
        elobject = &fstar;
        return capture_stdout([] { dostar_mosaic(); });
    }
};

TEST_F(Mosaic, GridRunsEastToWestAndSouthToNorthAroundTheCentre) {
    struct Case {
        int ranum, decnum;
        double step_ra_arcmin, step_dec_arcmin;
    };
    const std::vector<Case> cases = {{1, 1, 30, 20}, {0, 0, 30, 20}, {2, 0, 15, 15}, {0, 3, 10, 5}, {3, 2, 7.5, 45}};
    const double ra0 = 1.2345, dec0 = -0.4321;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ranum << "x" << c.decnum);
        mosaic_ranum = c.ranum;
        mosaic_decnum = c.decnum;
        mosaic_ra = c.step_ra_arcmin * PI / 10800.0;
        mosaic_dec = c.step_dec_arcmin * PI / 10800.0;
        std::string out = run(ra0, dec0);
        const std::string first = "; ranum= " + std::to_string(c.ranum) + ", decnum=" + std::to_string(c.decnum) +
                                  ", ra = " + fmt_lf(ra0) + ", dec = " + fmt_lf(dec0) + "\n";
        EXPECT_EQ(out.substr(0, first.size()), first);
        std::vector<Tile> t = tiles_in(out);
        ASSERT_EQ(t.size(), static_cast<std::size_t>((2 * c.ranum + 1) * (2 * c.decnum + 1)));
        std::size_t k = 0;
        for (int col = 0; col <= 2 * c.ranum; ++col) {
            for (int row = 0; row <= 2 * c.decnum; ++row, ++k) {
                const int east = c.ranum - col;    // steps east of the centre
                const int north = row - c.decnum;  // steps north of the centre
                EXPECT_EQ(t[k].i, 2 * c.ranum - col);
                EXPECT_EQ(t[k].j, row);
                EXPECT_NEAR(t[k].ra, ra0 + east * mosaic_ra, 6e-7);
                EXPECT_NEAR(t[k].dec, dec0 + north * mosaic_dec, 6e-7);
            }
        }
        // The record is left at the last tile: westernmost column, northernmost row.
        EXPECT_DOUBLE_EQ(fstar.ra_rad, ra0 - c.ranum * mosaic_ra);
        EXPECT_DOUBLE_EQ(fstar.dec_rad, dec0 + c.decnum * mosaic_dec);
    }
}

TEST_F(Mosaic, ThreeByThreeOrderAndCentreTile) {
    mosaic_ranum = 1;
    mosaic_decnum = 1;
    mosaic_ra = 0.01;
    mosaic_dec = 0.02;
    std::vector<Tile> t = tiles_in(run(2.0, 0.5));
    std::vector<std::pair<int, int>> order;
    for (const Tile& x : t) order.emplace_back(x.i, x.j);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{
                         {2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}, {0, 2}}));
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(fmt_lf(t[0].ra), fmt_lf(2.01));   // (2, 0): one step east
    EXPECT_EQ(fmt_lf(t[0].dec), fmt_lf(0.48));  // and one step south
    EXPECT_EQ(fmt_lf(t[4].ra), fmt_lf(2.0));    // (1, 1): the centre itself
    EXPECT_EQ(fmt_lf(t[4].dec), fmt_lf(0.5));
}

// Each tile has a slot of its own: the clock moves on one interval after each accepted
// tile, and each accepted tile's lines begin with its date line and its own file name.
TEST_F(Mosaic, EveryTileGoesThroughTheGateOnceInASlotOfItsOwn) {
    JD = TDT = UT = 2460385.375;
    kepler(TDT, &earth, rearth, eapolar);
    emaxalt = 90.0;  // no ranges: the gate accepts every tile
    mosaic_ranum = 2;
    mosaic_decnum = 1;
    mosaic_ra = mosaic_dec = 0.01;
    djd = 0.01;
    fstar.objname = "M42";
    const double jd = JD;
    std::string out = run(1.0, 0.3);
    std::istringstream in(out);
    std::string line, previous;
    std::vector<int> outcomes;  // gate outcomes seen after each tile line
    std::vector<double> goto_minutes;
    int advances = 0;
    while (std::getline(in, line)) {
        if (line.rfind(";        i= ", 0) == 0) outcomes.push_back(0);
        if (line == ";") ++advances;
        if (line.rfind("setfilename:", 0) == 0) {
            EXPECT_EQ(line, "setfilename:M42-" + std::to_string(outcomes.size()));
            EXPECT_EQ(previous.rfind(";2024 March 1", 0), 0u) << previous;
        }
        if (line.rfind("goto: ", 0) == 0) {
            ASSERT_FALSE(outcomes.empty());
            ++outcomes.back();
            int h;
            double m;
            ASSERT_EQ(std::sscanf(line.c_str(), "goto: %d %lf", &h, &m), 2);
            goto_minutes.push_back(h * 60 + m);
        }
        previous = line;
    }
    EXPECT_EQ(outcomes, std::vector<int>(15, 1));
    EXPECT_EQ(advances, 14);
    EXPECT_NEAR(JD, jd + 14 * djd, 1e-8);
    ASSERT_EQ(goto_minutes.size(), 15u);
}

TEST_F(Mosaic, NegativeHalfWidthsGiveNoTiles) {
    for (auto [ra, dec] : std::vector<std::pair<int, int>>{{-1, 1}, {1, -1}, {-2, -2}}) {
        mosaic_ranum = ra;
        mosaic_decnum = dec;
        mosaic_ra = mosaic_dec = 0.01;
        std::string out = run(1.0, 0.2);
        EXPECT_TRUE(tiles_in(out).empty()) << ra << " " << dec;
        EXPECT_EQ(out.rfind("; ranum= ", 0), 0u);
    }
}

TEST_F(Mosaic, WithoutMosaicFileTheGridIsOneTileOnTheCentre) {
    std::string dir = make_temp_dir("nomosaic");
    {
        InDir in(dir);
        capture_stdout([] { kinit_mosaic(); });
    }
    std::vector<Tile> t = tiles_in(run(3.0, -0.1));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].i, 0);
    EXPECT_EQ(t[0].j, 0);
    EXPECT_EQ(fmt_lf(t[0].ra), fmt_lf(3.0));
    EXPECT_EQ(fmt_lf(t[0].dec), fmt_lf(-0.1));
}

}  // namespace

namespace {

TEST(MosaicDialogue, WithoutMosaicFileTheProgramPointsAtTheCentreOnceAndCloses) {
    std::string dir = make_temp_dir("single");
    write_file(dir + "/stars.cat", "Vega HR7001 SA0 18 36 56.34 +38 47 01.3 Lyr 0.03\n-\n");
    // Date, time, interval, then a count of 10: the mosaic still runs once.
    RunResult r = run_kestu("\n\n\n\n\n\n\n10\n111\nstars.cat\n", dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("S = <"), std::string::npos);
    EXPECT_NE(r.out.find("setfilename:Vega\n"), std::string::npos);
    std::vector<Tile> t = tiles_in(r.out);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].i, 0);
    EXPECT_EQ(t[0].j, 0);
    const std::string end = "closecommport:\n\n";
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
    EXPECT_EQ(r.out.find(end), r.out.size() - end.size());
}

}  // namespace
