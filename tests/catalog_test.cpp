// The star and orbit catalogues: record counting shared by both files, the end of a
// catalogue, the star filters and header block, the coordinate conversion with its
// declination sign rule, unreadable records, and orbit records including "Earth".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/output.h"
#include "common/state.h"
#include "observe/observe.h"
#include "observe_fixture.h"
#include "orbits/orbits.h"
#include "support/catalogue_folder.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class Catalog : public CatalogueFolder {
protected:
    Catalog() : CatalogueFolder("cat") {}
    // The readers work on globals, so without the reset a counter or filter from one test would
    // reach the next. The limits are opened after the reset so that it cannot undo them.
    void SetUp() override {
        reset_observing_state();
        open_limits();  // wide open unless a test narrows them
    }
    // Reads the next orbit record with an empty reply at the file-name prompt; returns
    // what was printed after the prompt.
    std::string next_orbit(orbelem* rec, int* result) {
        std::string out;
        // getorbit asks for the file name on standard input; the empty reply accepts the default,
        // which is the orbnam the test has set.
        with_stdin("\n", [&] { out = capture_stdout([&] { *result = getorbit(rec); }); });
        // The prompt ends with the default name in parentheses, then ") ? ", four characters that
        // the substr skips. If the prompt is absent, the whole output is returned, so a failed
        // comparison shows it.
        std::string::size_type q = out.find(") ? ");
        return q == std::string::npos ? out : out.substr(q + 4);
    }
};

// The minus sign has to be taken from the word, not from its value: "-0" converts to zero, and -0
// 15 00 would come out as +0.25 instead of -0.25 degrees.
TEST_F(Catalog, StarLineConvertsCoordinatesWithTheSignOfTheDeclinationWord) {
    struct Case {
        const char* line;
        const char* name;
        double ra_hours;  // expected, as decimal hours
        double dec_deg;   // expected, as decimal degrees
        double vmag;
    };
    // A minus in a later word also makes the whole declination negative. In record E, 0 -30 00
    // gives -0.5; in F, 45 30 -36 gives -(45 + 0.5 + 0.01) = -45.51. The rows also vary tabs,
    // leading blanks, a missing final line end, a long name and surplus words after the magnitude.
    const std::vector<Case> cases = {
        {"NGC1234 x GX 5 30 00 -0 15 00 y 11.2\n", "NGC1234", 5.5, -0.25, 11.2},
        {"NGC1234\tx\tGX\t5\t30\t00\t-0\t15\t00\ty\t11.2\n", "NGC1234", 5.5, -0.25, 11.2},
        {"  A   x  GX  5 30 00   -00 15 00 y 11.2\n", "A", 5.5, -0.25, 11.2},
        {"B x GX 5 30 00 0 15 00 y 11.2\n", "B", 5.5, 0.25, 11.2},
        {"C x GX 5 30 00 +0 15 00 y 11.2\n", "C", 5.5, 0.25, 11.2},
        {"D x GX 23 59 59.5 -12 30 36 y 3\n", "D", 23 + 59 / 60.0 + 59.5 / 3600, -(12 + 30 / 60.0 + 36 / 3600.0), 3},
        {"E x GX 0 0 0 0 -30 00 y 3\n", "E", 0, -0.5, 3},
        {"F x GX 12 0 0 45 30 -36 y 3", "F", 12, -(45.5 + 0.01), 3},
        {"Very_long_object_name_beyond_thirty_one_characters x GX 1 2 3 4 5 6 y 7 extra words\n",
         "Very_long_object_name_beyond_thirty_one_characters", 1 + 2 / 60.0 + 3 / 3600.0, 4 + 5 / 60.0 + 6 / 3600.0, 7},
    };
    // The class filter looks for this word inside the record's class, so "G" lets the GX records
    // through.
    eclass = "G";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case rewrites the same file name; with the counter left at 1 the reader would look
        // for a second record and meet the end of the catalogue.
        linenum = 0;
        starnam = file("one.cat", std::string(c.line));
        int r = -9;
        std::string out = next_star(&r);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(eskip, 0);
        std::string line = c.line;
        EXPECT_EQ(out, header(line, c.name));
        EXPECT_EQ(fstar.objname, c.name);
        // One hour of right ascension is 15 degrees, so 5.5 h is 82.5 degrees before the
        // conversion to radians.
        EXPECT_NEAR(fstar.ra_rad, c.ra_hours * 15.0 * PI / 180.0, 1e-14);
        EXPECT_NEAR(fstar.dec_rad, c.dec_deg * PI / 180.0, 1e-14);
        EXPECT_EQ(fstar.vmag, c.vmag);
        // The star line has no words for the epoch, parallax, proper motion or radial velocity, so
        // the reader has to supply these values itself.
        EXPECT_EQ(fstar.epoch_jd, J2000);
        EXPECT_EQ(fstar.parallax, 0.0);
        EXPECT_EQ(fstar.pm_ra, 0.0);
        EXPECT_EQ(fstar.pm_dec, 0.0);
        EXPECT_EQ(fstar.rad_vel, 0.0);
    }
}

// Limits are inclusive and compare whole words. With emaxra at 6, 6 59 59 passes although it is
// almost 7 h, and with emindec at -10, -10 59 0 passes although it lies below -10 degrees.
TEST_F(Catalog, FiltersTestTheHourAndDegreeWordsMagnitudeAndClassAtTheirBoundaries) {
    eminra = 2;
    emaxra = 6;
    emindec = -10;
    emaxdec = 20;
    // Despite its name this is the faint limit: larger magnitudes are dropped, so 8 passes and
    // 8.01 does not.
    eminmag = 8;
    eclass = "GX";
    struct Case {
        const char* line;
        int skip;
        const char* reason;  // of a record the filters drop
    };
    // The reason prints the converted value, not the tested word: 1 59 59.9 is rejected because
    // its hour word is 1, yet it is rounded to 2.00h in the message.
    const std::vector<Case> cases = {
        {"s x GX 6 59 59 0 0 0 y 5", 0, ""},  // the hour word alone is tested
        {"s x GX 7 00 00 0 0 0 y 5", 1, "right ascension 7.00h above 6h"},
        {"s x GX 2 00 00 0 0 0 y 5", 0, ""},
        {"s x GX 1 59 59.9 0 0 0 y 5", 1, "right ascension 2.00h below 2h"},
        {"s x GX 3 0 0 20 59 59 y 5", 0, ""},  // so is the degree word
        {"s x GX 3 0 0 21 0 0 y 5", 1, "declination 21.0 above 20"},
        {"s x GX 3 0 0 -10 59 0 y 5", 0, ""},
        {"s x GX 3 0 0 -11 0 0 y 5", 1, "declination -11.0 below -10"},
        {"s x GX 3 0 0 0 0 0 y 8", 0, ""},  // magnitude equal to the limit passes
        {"s x GX 3 0 0 0 0 0 y 8.01", 1, "magnitude 8.01 fainter than 8"},
        {"s x aGXb 3 0 0 0 0 0 y 5", 0, ""},  // class contains the word
        {"s x G 3 0 0 0 0 0 y 5", 1, "class G without GX"},
        {"s x gx 3 0 0 0 0 0 y 5", 1, "class gx without GX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        linenum = 0;
        // Marker values that no case contains, so a filtered record that wrote its coordinates
        // would be noticed.
        fstar.ra_rad = 0.123;
        fstar.dec_rad = -0.456;
        starnam = file("f.cat", std::string(c.line) + "\n");
        std::string out = next_star();
        EXPECT_EQ(eskip, c.skip);
        if (c.skip) {
            EXPECT_EQ(out, std::string(";  FILTERED s: ") + c.reason + "\n");
            // Coordinates stay those of the last record that passed; name and magnitude
            // are the skipped record's.
            EXPECT_EQ(fstar.ra_rad, 0.123);
            EXPECT_EQ(fstar.dec_rad, -0.456);
            EXPECT_EQ(fstar.objname, "s");
        } else {
            EXPECT_EQ(out, header(std::string(c.line) + "\n", "s"));
        }
    }
    eclass.clear();  // an empty class word is contained in every class
    linenum = 0;
    starnam = file("f.cat", "s x ZZ 3 0 0 0 0 0 y 5\n");
    next_star();
    EXPECT_EQ(eskip, 0);
}

// Star and orbit reads are interleaved, so a shared counter would make one catalogue skip records
// whenever the other is read.
TEST_F(Catalog, EachCatalogueKeepsItsOwnRecordCounter) {
    std::string stars;
    // More records than the test reads, so neither catalogue reaches its end marker, which for the
    // stars would end the session.
    for (int i = 1; i <= 8; ++i) stars += "S" + std::to_string(i) + " x S 1 0 0 0 0 0 y 5\n";
    stars += "-\n";
    starnam = file("stars.cat", stars);
    std::string orbits;
    for (int i = 1; i <= 8; ++i) orbits += "2451545 1 2 3 4 0\n0.5 10 2451545 9 1 Body" + std::to_string(i) + "\n";
    orbnam = file("orbit.cat", orbits + "-\n");
    eclass = "S";

    std::vector<std::string> seen;
    auto star = [&] {
        next_star();
        seen.push_back(fstar.objname);
    };
    auto orbit = [&] {
        int r = -9;
        next_orbit(&forbit, &r);
        EXPECT_EQ(r, 0);
        seen.push_back(forbit.name);
    };
    star();
    star();
    orbit();
    star();
    {
        // A catalogue that cannot be opened does not move the counter.
        std::string saved = starnam;
        starnam = dir_ + "/absent.cat";
        int r = 0;
        // The failed open returns -1 and must leave linenum at 3, so that the next star after the
        // name is restored is S4.
        EXPECT_EQ(next_star(&r), "Can't find file " + starnam + "\n");
        EXPECT_EQ(r, -1);
        starnam = saved;
    }
    orbit();
    star();
    star();
    EXPECT_EQ(seen, (std::vector<std::string>{"S1", "S2", "Body1", "S3", "Body2", "S4", "S5"}));
    EXPECT_EQ(linenum, 5);
    // The counter holds records, not lines: Body1 and Body2 take four lines and count as 2.
    EXPECT_EQ(session.catalogues.orblinenum, 2);
}

// The record counter survives a change of contents or of name; only the position in the file must
// be found again. So each new file is entered at the record after the last one counted, not at its
// first.
TEST_F(Catalog, ChangedOrReplacedCatalogueIsReadAgainFromItsStart) {
    eclass = "S";
    const std::string a =
        "A1 x S 1 0 0 0 0 0 y 5\nA2 x S 1 0 0 0 0 0 y 5\nA3 x S 1 0 0 0 0 0 y 5\nA4 x S 1 0 0 0 0 0 y 5\n";
    std::string path = file("c.cat", a);
    starnam = path;
    next_star();
    next_star();
    EXPECT_EQ(fstar.objname, "A2");
    // Same size, lines of other lengths, a different modification time: the position
    // kept from the old contents would land inside a line.
    const std::string b =
        "B1 x S 1 0 0 0 0 0 y 5\nB2 x S 1 0 0 0 0 0 y 5 \nB3 x S 1 0 0 0 0 0 y 5\nB4 x S 1 0 0 0 0 0 y5\n";
    // With unequal sizes the size alone would give the change away. Both texts have 92 bytes, but
    // two records end at byte 46 in the old one and at byte 47 in the new one, so the old position
    // would land on the line end of B2.
    ASSERT_EQ(a.size(), b.size());
    write_file(path, b);
    // The time is pushed ahead explicitly, because a rewrite this soon might get the same time
    // stamp as the first write.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_EQ(next_star(), header("B3 x S 1 0 0 0 0 0 y 5\n", "B3"));
    // Another size, the same modification time.
    auto t = fs::last_write_time(path);
    write_file(
        path, "CCC1 x S 1 0 0 0 0 0 y 5\nCCC2 x S 1 0 0 0 0 0 y 5\nCCC3 x S 1 0 0 0 0 0 y 5\nC4 x S 1 0 0 0 0 0 y 5\n");
    // Putting the old time back leaves the modification time unable to reveal the change; the
    // size, now 98 bytes instead of 92, still does.
    fs::last_write_time(path, t);
    EXPECT_EQ(next_star(), header("C4 x S 1 0 0 0 0 0 y 5\n", "C4"));
    // Another file of the same contents and name length is read from its own start.
    starnam = file("d.cat",
                   "D1 x S 1 0 0 0 0 0 y 5\nD2 x S 1 0 0 0 0 0 y 5\nD3 x S 1 0 0 0 0 0 y 5\nD4 x S 1 0 0 0 0 0 y 5\nD5 "
                   "x S 1 0 0 0 0 0 y 5\n");
    next_star();
    // Four records have been counted under the previous name, so the fifth record of the new file
    // comes next.
    EXPECT_EQ(fstar.objname, "D5");
    // The counter moved back (a fresh run): the reader starts from the beginning.
    linenum = 1;
    // A counter of 1 means one record is done, so the second is read although the reader's
    // position is already past it.
    next_star();
    EXPECT_EQ(fstar.objname, "D2");
}

// An unreadable record changes neither the coordinates nor the name in fstar, whereas a filtered
// one does replace the name. It still counts as a record, so the reader moves on instead of
// meeting it again.
TEST_F(Catalog, UnreadableStarRecordIsSkippedWithACommentAndLeavesNothingBehind) {
    eclass = "S";
    starnam = file("bad.cat",
                   "Good x S 1 0 0 10 0 0 y 5\n"
                   "Short x S 1 0 0 10 0 0 y\n"
                   "Letters x S 1 zero 0 10 0 0 y 5\n"
                   "Glued x S 1 0 0 10 0 0 y 5mag\n"
                   "\n"
                   "Next x S 2 0 0 20 0 0 y 5\n");
    next_star();
    const double ra = fstar.ra_rad, dec = fstar.dec_rad;
    // Word numbers count from the name as 1: right ascension starts at word 4, declination at 7,
    // the constellation is 10 and the magnitude 11.
    const char* const reasons[] = {
        "the line ends after the declination: expected the constellation and the magnitude",
        "word 4: right ascension \"1 zero 0\": the character 'z'",
        "word 11 \"5mag\": expected the magnitude, a decimal number",
        "0 words: expected name, designation, class, right ascension, declination, constellation and magnitude",
    };
    // Record 1 is the good one, hence the offset of 2 into the reasons. Record 5 is the blank
    // line, which counts as a record of no words.
    for (int rec = 2; rec <= 5; ++rec) {
        SCOPED_TRACE(rec);
        const std::string skipped = next_star();
        const std::string start =
            ";  SKIPPED unreadable catalogue record " + std::to_string(rec) + ": " + reasons[rec - 2];
        // rfind with position 0 matches only at the start, so the rest of the message may vary.
        EXPECT_EQ(skipped.rfind(start, 0), 0u) << skipped;
        EXPECT_EQ(skipped.back(), '\n');
        EXPECT_EQ(eskip, 1);
        EXPECT_EQ(fstar.ra_rad, ra);
        EXPECT_EQ(fstar.dec_rad, dec);
        EXPECT_EQ(fstar.objname, "Good");
    }
    EXPECT_EQ(next_star(), header("Next x S 2 0 0 20 0 0 y 5\n", "Next"));
    EXPECT_EQ(eskip, 0);
    EXPECT_NEAR(fstar.dec_rad, 20 * PI / 180, 1e-15);
}

// For the star catalogue fincat does not return at the end: it prints the closing lines and throws
// SessionEnd with status 0.
TEST_F(Catalog, EndOfCatalogueClosesTheScriptAndEndsTheProgram) {
    struct Case {
        const char* what;
        std::string text;
        int lines_per_record;
        int calls_before;  // successful calls before the one that meets the end
    };
    const std::vector<Case> cases = {
        {"marker as first line", "- end\nA\n", 1, 0},
        {"marker after two records", "A\nB\n-\nC\n", 1, 2},
        {"no marker: end of file acts as one", "A\nB", 1, 2},
        {"no marker, final line end", "A\nB\n", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        linenum = 0;
        std::string path = file("end.cat", c.text);
        std::string l1, l2, last;
        for (int k = 0; k < c.calls_before; ++k) {
            // One line per record selects the star counter, so these calls advance linenum.
            ASSERT_TRUE(fincat(path, c.lines_per_record, l1, l2));
            EXPECT_NE(l1, last);  // the last record is never handed out twice
            last = l1;
        }
        // Starts at a value the normal end does not use, so a call that throws nothing cannot pass
        // as status 0.
        int status = -1;
        const std::string out = capture_stdout([&] {
            try {
                fincat(path, c.lines_per_record, l1, l2);
                ADD_FAILURE() << "fincat returned at the end of the catalogue";
            } catch (const SessionEnd& end) {
                status = end.status;
            }
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, "closecommport:\n\n");
    }
}

// The orbit catalogue's end ends only the enquiry that asked past it: nothing is printed
// into a script that no pass opened, and the program goes on.
TEST_F(Catalog, EndOfTheOrbitCatalogueEndsOnlyTheEnquiry) {
    // The end is met in three places: a marker where the second line of a record should be, a file
    // that stops halfway through a record, and a marker where a record would start. In all three
    // the half-read record is given up and the counter stays at 1.
    for (const char* text : {"1\n2\n3\n-\n5\n6\n", "1\n2\n3\n", "1\n2\n-\n"}) {
        SCOPED_TRACE(text);
        session.catalogues.orblinenum = 0;
        std::string path = file("end.cat", text);
        std::string l1, l2;
        ASSERT_TRUE(fincat(path, 2, l1, l2));
        // Lines are handed out with their line end still attached.
        EXPECT_EQ(l1, "1\n");
        const std::string out = capture_stdout([&] { EXPECT_FALSE(fincat(path, 2, l1, l2)); });
        EXPECT_EQ(out, "");
        EXPECT_EQ(session.catalogues.orblinenum, 1);
    }
}

TEST_F(Catalog, OrbitRecordFillsEveryFieldAndPrintsBothLines) {
    orbnam = file("orbit.cat",
                  "2460000.5 11.78 334.57 186.54 2.2126 0.3\n"
                  "0.5120 27.5 2451545.0 12.5 3.2 A_body_name_longer_than_fifteen\n-\n");
    // Set to values the record does not supply, to prove that the reader clears them; otherwise a
    // body read after one with a series would keep that series.
    forbit.series = &ear404;
    forbit.hlon = 1;
    int r = -9;
    std::string out = next_orbit(&forbit, &r);
    EXPECT_EQ(r, 0);
    // Each line is printed with its own line end and then another, which gives the blank lines.
    EXPECT_EQ(out,
              "2460000.5 11.78 334.57 186.54 2.2126 0.3\n\n"
              "0.5120 27.5 2451545.0 12.5 3.2 A_body_name_longer_than_fifteen\n\n");
    // The list follows the order of the words in the record: six numbers on the first line, five
    // on the second, then the name.
    EXPECT_EQ((std::vector<double>{forbit.epoch, forbit.incl, forbit.node, forbit.peri, forbit.axis, forbit.dmotion,
                                   forbit.ecc, forbit.anomaly, forbit.equinox, forbit.mag, forbit.semidiam}),
              (std::vector<double>{2460000.5, 11.78, 334.57, 186.54, 2.2126, 0.3, 0.5120, 27.5, 2451545.0, 12.5, 3.2}));
    EXPECT_EQ(forbit.name, "A_body_name_longer_than_fifteen");
    EXPECT_EQ(forbit.series, nullptr);
    EXPECT_EQ(forbit.hlon, 0.0);
}

// The result 1 tells the caller that the record went into the global earth and is no body to
// observe; 0 stands for an ordinary body and -1 for a failure.
TEST_F(Catalog, EarthRecordReplacesTheEarthsOrbit) {
    // earth is shared by the whole test program, so it is copied here and put back at the end.
    const orbelem saved = earth;
    orbnam = file("orbit.cat", "2451545 0.001 100 250 1.0001 0\n0.0167 357.5 2451545 -26 0 Earth\n-\n");
    int r = -9;
    std::string out = next_orbit(&forbit, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(out, "2451545 0.001 100 250 1.0001 0\n\n0.0167 357.5 2451545 -26 0 Earth\n\nRead in earth orbit\n");
    EXPECT_EQ(earth.name, "Earth");
    EXPECT_EQ(earth.axis, 1.0001);
    EXPECT_EQ(earth.ecc, 0.0167);
    EXPECT_EQ(earth.series, nullptr);
    earth = saved;
}

// Counting the refused record lets the next call reach the good one; otherwise the same bad record
// would be read at each attempt.
TEST_F(Catalog, OrbitRecordThatDoesNotConvertIsRefusedButCounted) {
    struct Case {
        const char* what;
        const char* record;
    };
    // In the first case the number missing from line one must not be made up from the start of
    // line two.
    const std::vector<Case> cases = {
        {"five numbers on line one", "2451545 1 2 3 4\n0.5 10 2451545 9 1 Body\n"},
        {"no name", "2451545 1 2 3 4 0\n0.5 10 2451545 9 1\n"},
        {"letters for a number", "2451545 1 two 3 4 0\n0.5 10 2451545 9 1 Body\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.catalogues.orblinenum = 0;
        orbnam = file("orbit.cat", std::string(c.record) + "2451545 1 2 3 4 0\n0.5 10 2451545 9 1 Good\n-\n");
        forbit.name = "before";
        int r = 0;
        next_orbit(&forbit, &r);
        EXPECT_EQ(r, -1);
        // The earlier contents of the name stay, so a refused record does not pass for a new body.
        EXPECT_EQ(forbit.name, "before");
        EXPECT_EQ(session.catalogues.orblinenum, 1);
        next_orbit(&forbit, &r);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(forbit.name, "Good");
    }
}

}  // namespace

namespace {

// Whole dialogues of the program: the readers' results as the dialogue sees them.
const std::string kObjectPrompt = "Planet number 0-9 or 88 to read star, 99 to read orbit";
// One empty reply for each prompt before the object prompt. With one too few, the object number
// that follows would answer the wrong question.
const std::string kEightDefaults = "\n\n\n\n\n\n\n\n";  // date, time, interval, count

// The marker stands in the first line, so the Vega record behind it is not read and the summary
// counts 0 records.
TEST(CatalogDialogue, EndMarkerAtTheObjectPromptClosesTheScript) {
    std::string dir = make_temp_dir("endmark");
    write_file(dir + "/first.cat", "- nothing to observe tonight\nVega x S 18 36 56 38 47 01 y 0\n");
    RunResult r = run_kestu(kEightDefaults + "88\nfirst.cat\n", dir);
    EXPECT_EQ(r.status, 0);
    const std::string tail =
        "\n\n=============================\n\n"
        "; site: east longitude -71.1300 deg, latitude 42.1700 deg, height 0 m\n"
        "; Name of catalogue file:  () ? ; Using catalog file : <first.cat>\n"
        ";  SUMMARY 0 records read: 0 observed, 0 rejected by the horizon, 0 by the Sun, 0 filtered, 0 unreadable; "
        "no target observed\n"
        "closecommport:\n\n";
    // Must stop the test here: with shorter output the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(CatalogDialogue, EarthRecordSendsTheDialogueBackToTheObjectPrompt) {
    std::string dir = make_temp_dir("earth");
    const std::string l1 = "2451545.0 0.0 0.0 102.9 1.0000 0", l2 = "0.0167 357.5 2451545.0 -3.86 0 Earth";
    write_file(dir + "/orbit.cat", l1 + "\n" + l2 + "\n-\n");
    // The object prompt comes again at once; -1 then ends the run.
    RunResult r = run_kestu(kEightDefaults + "99\n\n-1\n", dir);
    EXPECT_EQ(r.status, 0);
    // The default in parentheses changes from 88 to 99 because the last answer becomes the next
    // default.
    const std::string tail = kObjectPrompt + " (88) ? Name of orbit catalogue file:  (orbit.cat) ? " + l1 + "\n\n" +
                             l2 + "\n\nRead in earth orbit\n" + kObjectPrompt + " (99) ? ";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(CatalogDialogue, RefusedOrbitRecordOrMissingFileIsAnOperatorError) {
    struct Case {
        const char* what;
        const char* file;  // written as orbit.cat unless null
    };
    // The first record has four numbers on line one instead of six. The second case writes no file
    // into the fresh folder, so the default orbit.cat is absent.
    const Case cases[] = {
        {"record that does not convert", "2451545.0 1 2 3\n0.5 10 2451545 9 1 Short\n-\n"},
        {"file that cannot be opened", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = make_temp_dir("orbit");
        if (c.file) write_file(dir + "/orbit.cat", c.file);
        // The refusal starts a new enquiry: its first prompt is the year.
        RunResult r = run_kestu(kEightDefaults + "99\n\n", dir);
        EXPECT_EQ(r.status, 0);
        // For the refused record the tail begins at the line end before the message, so the test
        // does not depend on how much of the record was printed. The replies run out at the year
        // prompt, which ends the run with status 0.
        const std::string tail = std::string(c.file ? "\n" : "Can't find file orbit.cat\n") +
                                 "Operator error.\nEnter starting date of tabulation\nCalendar date: Year (2002) ? \n";
        ASSERT_GE(r.out.size(), tail.size());
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    }
}

}  // namespace
