// Star catalogue lines as people write them: the right ascension and declination marked
// (00h47m33.1s, -25d17m18s, with typographic marks), with colons, as three numbers or in
// decimal hours and degrees, mixed on one line; names in quotes that hold blanks; the
// filters on such places; and the reason a line that still cannot be read is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/state.h"
#include "observe/observe.h"
#include "observe_fixture.h"
#include "support/catalogue_folder.h"
#include "support/sample_files.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double hours_rad(double h, double m, double s) { return (h + m / 60 + s / 3600) * 15 * kPi / 180; }
double degrees_rad(double d, double m, double s) { return (d + m / 60 + s / 3600) * kPi / 180; }

class CataloguePlaces : public CatalogueFolder {
protected:
    CataloguePlaces() : CatalogueFolder("catplaces") {}
    void SetUp() override {
        reset_observing_state();
        open_limits();
        eclass = std::string("");
    }
    // Reads the one record of a catalogue holding line; returns what was printed.
    std::string read_line(const std::string& line) {
        close_catalogues();
        linenum = 0;
        starnam = file("one.cat", line + "\n-\n");
        return next_star();
    }
};

// Each line against the place written by hand: NGC 253 at 00h 47m 33.1s -25d 17m 18s, or
// another star where the form needs it.
TEST_F(CataloguePlaces, EveryFormGivesThePlaceItWrites) {
    const double ngc253_ra = hours_rad(0, 47, 33.1), ngc253_dec = -degrees_rad(25, 17, 18);
    struct Case {
        std::string line;
        double ra, dec;  // radians
    };
    const std::vector<Case> cases = {
        // the three-number layout, as always
        {"NGC253 x GX 00 47 33.1 -25 17 18 Scl 7.1", ngc253_ra, ngc253_dec},
        {"NGC253 x GX 00h47m33.1s -25d17m18s Scl 7.1", ngc253_ra, ngc253_dec},
        {"NGC253 x GX 00h 47m 33.1s -25d 17m 18s Scl 7.1", ngc253_ra, ngc253_dec},
        {"NGC253 x GX 00H47M33.1S -25D17M18S Scl 7.1", ngc253_ra, ngc253_dec},
        {"NGC253 x GX 00:47:33.1 -25:17:18 Scl 7.1", ngc253_ra, ngc253_dec},
        {"NGC253\tx\tGX\t00:47:33.1\t-25:17:18\tScl\t7.1", ngc253_ra, ngc253_dec},
        // mixed: three numbers for one, marks or colons for the other
        {"NGC253 x GX 00 47 33.1 -25d17m18s Scl 7.1", ngc253_ra, ngc253_dec},
        {"NGC253 x GX 00h47m33.1s -25 17 18 Scl 7.1", ngc253_ra, ngc253_dec},
        {"NGC253 x GX 00:47:33.1 -25 17 18 Scl 7.1", ngc253_ra, ngc253_dec},
        // typographic marks: degree sign, prime, double prime, the minus sign
        {"NGC253 x GX 00h47m33.1s \xE2\x88\x92"
         "25\xC2\xB0"
         "17\xE2\x80\xB2"
         "18\xE2\x80\xB3 Scl 7.1",
         ngc253_ra, ngc253_dec},
        {"NGC253 x GX 00h 47' 33.1\" -25\xC2\xBA 17' 18\" Scl 7.1", ngc253_ra, ngc253_dec},
        // decimal hours and degrees, marked
        {"NGC253 x GX 0.79252777778h -25.288333333d Scl 7.1", hours_rad(0.79252777778, 0, 0),
         -degrees_rad(25.288333333, 0, 0)},
        // minutes with decimals, seconds left out
        {"M1 NGC1952 NR 05h34.5m +22d01m Tau 8.4", hours_rad(5, 34.5, 0), degrees_rad(22, 1, 0)},
        {"M1 NGC1952 NR 5:34.5 22:01 Tau 8.4", hours_rad(5, 34.5, 0), degrees_rad(22, 1, 0)},
        // south by less than a degree: the sign alone says so
        {"Mintaka HR1852 SO9 05:32:00.40 -00:17:56.7 Ori 2.23", hours_rad(5, 32, 0.4), -degrees_rad(0, 17, 56.7)},
        {"Mintaka HR1852 SO9 05h32m00.40s -0.299083333d Ori 2.23", hours_rad(5, 32, 0.4),
         -degrees_rad(0.299083333, 0, 0)},
        {"Mintaka HR1852 SO9 05h32m00.40s -00d17m56.7s Ori 2.23", hours_rad(5, 32, 0.4), -degrees_rad(0, 17, 56.7)},
        // the ends of the ranges
        {"Edge x S 23h59m59.9s +90d Oct 5", hours_rad(23, 59, 59.9), degrees_rad(90, 0, 0)},
        {"Edge x S 0h -90:00:00 Oct 5", 0.0, -degrees_rad(90, 0, 0)},
        // words after the magnitude are not read, as in the three-number layout
        {"NGC253 x GX 00:47:33.1 -25:17:18 Scl 7.1 Sculptor galaxy", ngc253_ra, ngc253_dec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string out = read_line(c.line);
        const std::string name = c.line.substr(0, c.line.find_first_of(" \t"));
        EXPECT_EQ(out, header(c.line + "\n", name));
        EXPECT_EQ(eskip, 0);
        EXPECT_EQ(fstar.objname, name);
        EXPECT_NEAR(fstar.ra_rad, c.ra, 1e-10);
        EXPECT_NEAR(fstar.dec_rad, c.dec, 1e-10);
        EXPECT_EQ(fstar.epoch_jd, J2000);
    }
}

// The same star in every form makes the same script: the pointing printed to the
// millisecond of time and the hundredth of an arcsecond agree.
TEST_F(CataloguePlaces, EveryFormMakesTheSameScript) {
    const std::string dir = copy_of_examples("catplaces-script");
    const std::vector<std::string> forms = {
        "Capella HR1708 SG5 05 16 41.36 +45 59 52.8 Aur 0.08",
        "Capella HR1708 SG5 05h16m41.36s +45d59m52.8s Aur 0.08",
        "Capella HR1708 SG5 05:16:41.36 +45:59:52.8 Aur 0.08",
        "Capella HR1708 SG5 05h 16m 41.36s 45\xC2\xB0 59' 52.8\" Aur 0.08",
    };
    std::string first;
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        write_file(dir + "/stars.cat", form + "\n-\n");
        const RunResult r = run_kestu("2026\n12\n16\n21\n0\n0\n0.0208333\n1\n88\nstars.cat\n", dir);
        EXPECT_EQ(r.status, 0);
        ASSERT_NE(r.out.find("goto:"), std::string::npos) << r.out;
        // The lines after the header block: the verdict, the place and the pointing.
        const std::string tail = r.out.substr(r.out.find("setfilename:Capella"));
        if (first.empty())
            first = tail;
        else
            EXPECT_EQ(tail, first);
    }
}

// A name in double quotes holds blanks; the record's name, and the file names made from
// it, have '_' for each run of blanks and for the characters a file name cannot hold.
TEST_F(CataloguePlaces, ANameInQuotesHoldsBlanks) {
    struct Case {
        std::string line, name;
    };
    const std::vector<Case> cases = {
        {"\"M1 Crab Nebula\" NGC1952 NR 05h34m31.9s +22d00m52s Tau 8.4", "M1_Crab_Nebula"},
        {"  \"Omega  Centauri\" NGC5139 GC 13 26 47.3 -47 28 46 Cen 3.9", "Omega_Centauri"},
        {"\"C/2023 A3\" x S 1 0 0 10 0 0 y 5", "C_2023_A3"},
        {"\" Spaced \" x S 1 0 0 10 0 0 y 5", "Spaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string out = read_line(c.line);
        EXPECT_EQ(out, header(c.line + "\n", c.name));
        EXPECT_EQ(fstar.objname, c.name);
    }
}

// The catalogue limits compare a written place as they compare the three numbers.
TEST_F(CataloguePlaces, TheFiltersTreatEveryFormAlike) {
    emindec = -35;
    emaxra = 20;
    struct Case {
        std::string three_numbers, written;
    };
    const std::vector<Case> cases = {
        {"Low x S 10 00 00 -36 30 00 y 5", "Low x S 10h -36.5d y 5"},
        {"Low x S 10 00 00 -36 30 00 y 5", "Low x S 10:00:00 -36:30:00 y 5"},
        {"Late x S 21 30 00 10 00 00 y 5", "Late x S 21.5h +10d y 5"},
        {"Late x S 21 30 00 10 00 00 y 5", "Late x S 21h30m 10d00m y 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string a = read_line(c.three_numbers);
        ASSERT_EQ(a.rfind(";  FILTERED ", 0), 0u) << a;
        EXPECT_EQ(read_line(c.written), a);
    }
}

// Each line that cannot be read says which word is at fault and what was expected.
TEST_F(CataloguePlaces, AnUnreadableLineSaysWhy) {
    struct Case {
        std::string line;
        std::string reason;  // the start of the reason
    };
    const std::vector<Case> cases = {
        {"Alone",
         "1 word: expected name, designation, class, right ascension, declination, constellation and magnitude"},
        {"Two words", "2 words: expected name,"},
        {"Short x S", "right ascension: the line ends before it: expected hours, minutes and seconds"},
        {"Bad x S 25h00m00s +10d y 5", "word 4: right ascension \"25h00m00s\": the hours, 25, are not below 24"},
        {"Bad x S 12:61:00 +10d y 5", "word 4: right ascension \"12:61:00\": the minutes, 61, are not below 60"},
        {"Bad x S -01h00m +10d y 5", "word 4: right ascension \"-01h00m\": a right ascension has no sign"},
        {"Bad x S 1.5 +10d y 5", "word 4: right ascension \"1.5\": a number without a mark: expected"},
        {"Bad x S 01h00m +95d y 5", "word 5: declination \"+95d\": the degrees, 95, are above 90"},
        {"Bad x S 01h00m +10x y 5", "word 5: declination \"+10x\": the character 'x'"},
        {"Bad x S 01:00:00 10 30 y 5", "word 5: declination \"10 30\": expected degrees, minutes and seconds"},
        {"Bad x S 1 30 +10d y 5", "word 4: right ascension \"1 30\": expected hours, minutes and seconds"},
        {"Bad x S 01h00m", "declination: the line ends before it: expected degrees, minutes and seconds"},
        {"Bad x S 01:00:00 +10:00:00 y",
         "the line ends after the declination: expected the constellation and the magnitude"},
        {"Bad x S 01:00:00 +10:00:00 y bright", "word 7 \"bright\": expected the magnitude, a decimal number"},
        {"\"Open name x S 1 0 0 10 0 0 y 5", "the name opened with a double quote has no closing quote"},
        {"\"\" x S 1 0 0 10 0 0 y 5", "the name in quotes is empty"},
        {"\"Glued\"x S 1 0 0 10 0 0 y 5", "the name in quotes runs into the next word"},
        // the designation left out of the three-number layout
        {"NGC4945 GX 13 05 27.5 -49 28 06 Cen 8.4",
         "10 words, the third a number: expected name, designation, class, right ascension, declination, "
         "constellation and magnitude (is a word left out? a missing designation is written -)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string out = read_line(c.line);
        EXPECT_EQ(out.rfind(";  SKIPPED unreadable catalogue record 1: " + c.reason, 0), 0u) << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << out;  // one line
        EXPECT_EQ(eskip, 1);
    }
}

// A reason quotes what it read, shortened: a word of any length gives a line of bounded
// length, cut between characters.
TEST_F(CataloguePlaces, ALongReasonIsShortened) {
    const std::string word(5000, '9');
    std::string accents;
    for (int k = 0; k < 2000; ++k) accents += "\xC3\xA9";  // é, two bytes each
    for (const std::string& line : {"Long x S " + word + "h +10d y 5", "Long x S 1h +10d y " + word + "x",
                                    "Long x S 1h +10d y x" + accents, "Long x S 1h +" + accents + " y 5"}) {
        const std::string out = read_line(line);
        EXPECT_EQ(out.rfind(";  SKIPPED unreadable catalogue record 1: ", 0), 0u) << out.substr(0, 200);
        EXPECT_LT(out.size(), 400u);
        EXPECT_EQ(out.find('\n'), out.size() - 1);
        // No character is cut: every lead byte of é keeps its continuation byte.
        for (std::size_t k = 0; k < out.size(); ++k) {
            if (out[k] == '\xC3') {
                // cppcheck-suppress containerOutOfBounds ; out[k + 1] is read only when k + 1 < size
                EXPECT_EQ(k + 1 < out.size() ? out[k + 1] : '\0', '\xA9') << k;
            }
        }
    }
}

}  // namespace
