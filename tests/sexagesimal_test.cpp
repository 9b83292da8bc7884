// Places as people write them: the forms of right ascension and declination that the
// catalogue lines, planners and web pages use, the reasons given for text that is not
// one, the words of a catalogue line a place takes, and the three words written back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/display.h"
#include "observe/sexagesimal.h"
#include "observe/textline.h"

namespace {

// Builds the expected value from whole and fractional parts, for hours and degrees alike, and
// leaves the sign to the caller. The tests below run tables through two layers: the parsers, which
// take a whole text, and the readers, which take a word list and a starting index and return how
// many words they used, 0 on refusal. Outputs start from marker values, so a result that was not
// written, or was written on failure, shows up. The last two tests go the other way, from number
// to text, and then feed that text to the parsers again.
double hms(double h, double m, double s) { return h + m / 60 + s / 3600; }

TEST(Sexagesimal, RightAscensionForms) {
    const std::pair<const char*, double> cases[] = {
        {"00h47m33.1s", hms(0, 47, 33.1)},
        {"00h 47m 33.1s", hms(0, 47, 33.1)},
        {"00 47 33.1", hms(0, 47, 33.1)},
        {"00:47:33.1", hms(0, 47, 33.1)},
        {"0.7925h", 0.7925},
        {"03h 46' 24\"", hms(3, 46, 24)},                       // Telescopius
        {"03h 46\xE2\x80\x99 24\xE2\x80\x9D", hms(3, 46, 24)},  // typographic quotes
        {"03h 46\xE2\x80\xB2 24\xE2\x80\xB3", hms(3, 46, 24)},  // primes
        {"03h 46' 24''", hms(3, 46, 24)},
        {"5h 34m 30s", hms(5, 34, 30)},  // Target Scheduler
        {"5h 34.5m", hms(5, 34.5, 0)},
        {"5h34.5", hms(5, 34.5, 0)},
        {"12:30", 12.5},
        {"23:59:59.99", hms(23, 59, 59.99)},
        {"  00h47m33.1s  ", hms(0, 47, 33.1)},
        {"00H47M33.1S", hms(0, 47, 33.1)},
        {"0\t47\t33.1", hms(0, 47, 33.1)},
        {"00h\xC2\xA0"
         "47m",
         hms(0, 47, 0)},
        {"0h", 0.0},
        {"18h", 18.0},
        {"23.999h", 23.999},
        {".5h", 0.5},
        {"00 47 .5", hms(0, 47, 0.5)},
    };
    for (const auto& [text, hours] : cases) {
        // NAN makes a parser that returns true without storing a result fail, since EXPECT_NEAR is
        // false for NaN.
        double h = NAN;
        // A successful parse must clear the reason, not merely leave it alone; starting from an
        // empty string would hide the difference.
        std::string why = "stale";
        EXPECT_TRUE(parse_right_ascension(text, h, why)) << text << ": " << why;
        // The tolerance is in hours: 1e-12 h is 3.6e-9 seconds of time, so it allows for
        // floating-point rounding and nothing coarser.
        EXPECT_NEAR(h, hours, 1e-12) << text;
        EXPECT_EQ(why, "") << text;
    }
}

TEST(Sexagesimal, DeclinationForms) {
    // The minus stands outside the sum because zero degrees cannot carry it: hms(-0.0, 17, 56.7)
    // would give +0.29908, not -0.29908. The four spellings that use this value check that the
    // sign is taken from the text and not from the degrees number.
    const double mintaka = -hms(0, 17, 56.7);
    const std::pair<const char*, double> cases[] = {
        {"-25d17m18s", -hms(25, 17, 18)},
        {"-25d 17m 18s", -hms(25, 17, 18)},
        {"-25:17:18", -hms(25, 17, 18)},
        {"-25 17 18", -hms(25, 17, 18)},
        {"-25.288d", -25.288},
        {"+22\xC2\xB0 01' 00\"", hms(22, 1, 0)},                       // Target Scheduler, after CSV unquoting
        {"24\xC2\xBA 06' 50\"", hms(24, 6, 50)},                       // Telescopius, with the ordinal sign
        {"24\xC2\xBA 06\xE2\x80\x99 50\xE2\x80\x9D", hms(24, 6, 50)},  // typographic quotes
        {"24\xC2\xB0 06\xE2\x80\xB2 50\xE2\x80\xB3", hms(24, 6, 50)},  // primes
        {"+22\xC2\xB0 01' 00''", hms(22, 1, 0)},
        {"\xE2\x88\x92"
         "25 17 18",
         -hms(25, 17, 18)},  // the minus sign
        {"-00 17 56.7", mintaka},
        {"-0:17:56.7", mintaka},
        {"-0d17m56.7s", mintaka},
        {"- 0 17 56.7", mintaka},
        {"+41 16 09", hms(41, 16, 9)},
        {"41 16 09", hms(41, 16, 9)},
        {"90 00 00", 90.0},
        {"-90d", -90.0},
        {"+22\xC2\xB0 01'", hms(22, 1, 0)},
        {"+22\xC2\xB0"
         "01'00",
         hms(22, 1, 0)},
        {"+5D30M", 5.5},
        {"-12:30.5", -hms(12, 30.5, 0)},
    };
    for (const auto& [text, degrees] : cases) {
        double d = NAN;
        std::string why;
        EXPECT_TRUE(parse_declination(text, d, why)) << text << ": " << why;
        EXPECT_NEAR(d, degrees, 1e-12) << text;
    }
    // A declination of less than a degree south keeps its sign, even at zero.
    double d = 0;
    std::string why;
    // ASSERT, because d starts as +0.0 and the sign check after it means nothing unless the parse
    // stored a value.
    ASSERT_TRUE(parse_declination("-00 00 00", d, why));
    // -0.0 compares equal to 0.0, so an equality check could not see a lost sign; signbit can.
    EXPECT_TRUE(std::signbit(d));
}

// Text that is not a place: the reason quotes it and says what is wrong or expected.
TEST(Sexagesimal, ReasonsForTextThatIsNotAPlace) {
    // These two endings are shared by several rows, so a change to the wording of the parsers'
    // hints has to be made here as well.
    const char* expected_ra = "expected hours, minutes and seconds as 00h47m33.1s";
    const char* expected_dec = "expected degrees, minutes and seconds as -25d17m18s";
    // The flag ra picks the parser, and says holds fragments that must all occur in the reason. A
    // row can thus check the quoted text and the hint separately, without fixing the whole message
    // or the order of its parts.
    struct Case {
        bool ra;
        const char* text;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {true, "", {"right ascension \"\": nothing is written", expected_ra}},
        {true, "0.7925", {"a number without a mark", "decimal hours as 0.7925h"}},
        {true, "00 47", {expected_ra}},
        {true, "00 47 33.1 5", {expected_ra}},
        {true, "24 00 00", {"right ascension \"24 00 00\": the hours, 24, are not below 24"}},
        {true, "24h", {"the hours, 24, are not below 24"}},
        {true, "23 60 00", {"the minutes, 60, are not below 60"}},
        {true, "23 59 60", {"the seconds, 60, are not below 60"}},
        {true, "00 47.5 33", {"the minutes, 47.5, must be a whole number when smaller parts follow"}},
        {true, "-01 00 00", {"a right ascension has no sign", expected_ra}},
        {true, "00h47s", {"expected the mark m after 47"}},
        {true, "00m47h", {"expected the mark h after 00"}},
        {true, "12d30m", {"expected the mark h after 12"}},
        {true, "00:47h", {"colons and marks together"}},
        {true, "00::47", {"expected a number between colons"}},
        {true, "00:47:33:1", {"expected two or three numbers between colons"}},
        {true, "12h 30m 15s 4", {"expected a number before each mark"}},
        {true, "0x1Ah", {"the character 'x'"}},
        {true, "inf h", {"the character 'i'"}},
        {true, "nan", {"the character 'n'"}},
        {true, "1e1h", {"the character 'e'"}},
        {true, "12.5.3 4", {"a number runs into the one before it"}},
        {true, "12h 30m,", {"the character ','"}},
        {true, "12h\x01", {"right ascension \"12h?\": a control character"}},
        {true, "12h \xE2\x82\xAC", {"not a digit, a mark, a sign or a blank"}},
        {true, ". 4 5", {"a point without digits"}},
        {false, "90 30 00", {"declination \"90 30 00\": 90.5 is beyond 90 degrees"}},
        {false, "91d", {"the degrees, 91, are above 90"}},
        {false, "-25 60 00", {"the minutes, 60, are not below 60"}},
        {false, "-25 17 18 5", {expected_dec}},
        {false, "25h", {"expected the mark d after 25"}},
        {false, "--25 17 18", {"a sign stands only before the degrees"}},
        {false, "25 -17 18", {"a sign stands only before the degrees"}},
        {false, "-25.5 17 18", {"the degrees, 25.5, must be a whole number"}},
        {false, "-25.288", {"a number without a mark", "decimal degrees as -25.288d"}},
        {false, "north", {"the character 'n'", expected_dec}},
    };
    for (const Case& c : cases) {
        // A refused text must leave the caller's value as it was. The row "90 30 00" is the
        // telling one: its parts are valid one by one and the sum, 90.5, is known before the
        // refusal, yet 42 has to survive.
        double v = 42;
        std::string why;
        EXPECT_FALSE(c.ra ? parse_right_ascension(c.text, v, why) : parse_declination(c.text, v, why)) << c.text;
        EXPECT_EQ(v, 42) << c.text;
        for (const std::string& s : c.says) EXPECT_NE(why.find(s), std::string::npos) << c.text << ": " << why;
    }
}

// The words of a catalogue line that a place takes: as many as make one, up to three.
TEST(Sexagesimal, WordsOfACatalogueLine) {
    // The two counts are the expected return values, and ra_words also fixes where the declination
    // is looked for.
    struct Case {
        const char* line;
        std::size_t ra_words, dec_words;
        double ra, dec;
    };
    // Name, designation and type fill words 0 to 2 of these lines, so the right ascension starts
    // at index 3. The constellation after the declination must not be swallowed, nor the
    // declination by a right ascension of fewer than three words.
    const Case cases[] = {
        {"M31 NGC224 GX 00 42 44.3 +41 16 09 And 3.4", 3, 3, hms(0, 42, 44.3), hms(41, 16, 9)},
        {"M31 NGC224 GX 00:42:44.3 +41:16:09 And 3.4", 1, 1, hms(0, 42, 44.3), hms(41, 16, 9)},
        {"M31 NGC224 GX 00h42m44.3s +41d16m09s And 3.4", 1, 1, hms(0, 42, 44.3), hms(41, 16, 9)},
        {"M31 NGC224 GX 00h 42m 44.3s +41\xC2\xB0 16' 09\" And 3.4", 3, 3, hms(0, 42, 44.3), hms(41, 16, 9)},
        {"M31 NGC224 GX 0.7123h 41.269d And 3.4", 1, 1, 0.7123, 41.269},
        {"M1 NGC1952 SR 5h 34.5m +22d 01m Tau 8.4", 2, 2, hms(5, 34.5, 0), hms(22, 1, 0)},
        {"Mintaka HR1852 SO9 05 32 00.40 -00 17 56.7 Ori 2.23", 3, 3, hms(5, 32, 0.4), -hms(0, 17, 56.7)},
        {"M7 NGC6475 OC 17:53:51 -34:47:34 Sco 3.3", 1, 1, hms(17, 53, 51), -hms(34, 47, 34)},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> w = observe_io::words(c.line);
        double ra = NAN, dec = NAN;
        std::string why;
        // A wrong count stops the whole test, the remaining lines included, because the
        // declination check below relies on this split of the line.
        ASSERT_EQ(read_right_ascension(w, 3, ra, why), c.ra_words) << c.line << ": " << why;
        EXPECT_NEAR(ra, c.ra, 1e-12) << c.line;
        // The start follows from the words already taken. For the M1 line "5h 34.5m" uses words 3
        // and 4, so the declination is read from index 5 and takes "+22d 01m".
        ASSERT_EQ(read_declination(w, 3 + c.ra_words, dec, why), c.dec_words) << c.line << ": " << why;
        EXPECT_NEAR(dec, c.dec, 1e-12) << c.line;
    }
}

TEST(Sexagesimal, WordsThatMakeNoPlace) {
    struct Case {
        const char* line;
        // Index of the word where reading starts: 3 for a right ascension, 4 for a declination
        // that follows the single word "12h".
        std::size_t at;
        bool ra;
        const char* says;
    };
    // The row "X Y GX" has three words, so index 3 is one past the end: the reader has to check
    // the length before it looks at a word, and there is no text to quote in its reason.
    const Case cases[] = {
        {"X Y GX 00h 47m 61s +41 16 09", 3, true, "the seconds, 61, are not below 60"},
        {"X Y GX 25 00 00 +41 16 09", 3, true, "the hours, 25, are not below 24"},
        {"X Y GX Polaris 12 00", 3, true, "right ascension \"Polaris\": the character 'P'"},
        {"X Y GX 12 30", 3, true, "right ascension \"12 30\": expected hours"},
        {"X Y GX", 3, true, "right ascension: the line ends before it"},
        {"X Y GX 12h -95 00 00 And", 4, false, "the degrees, 95, are above 90"},
        {"X Y GX 12h north", 4, false, "declination \"north\": the character 'n'"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> w = observe_io::words(c.line);
        double v = 42;
        std::string why;
        // Zero words taken is the readers' sign of failure, in place of the parsers' false. A
        // caller must test for it before moving its index on.
        EXPECT_EQ(c.ra ? read_right_ascension(w, c.at, v, why) : read_declination(w, c.at, v, why), 0u) << c.line;
        EXPECT_EQ(v, 42) << c.line;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.line << ": " << why;
    }
}

TEST(Sexagesimal, TheCataloguesThreeWords) {
    // Hours wrap into one day, so -1 becomes 23 and 25 becomes 1. Rounding to hundredths must
    // carry: 59.996 s becomes 60.00 and is written as the next minute, and 23.9999999 h, 0.00036 s
    // short of a day, is written as zero hours and not as 24, which the parser refuses.
    const std::pair<double, const char*> ra[] = {
        {0.7925, "00 47 33.00"},
        {hms(5, 32, 0.4), "05 32 00.40"},
        {12.5, "12 30 00.00"},
        {23.9999999, "00 00 00.00"},
        {-1.0, "23 00 00.00"},
        {25.0, "01 00 00.00"},
        {hms(0, 0, 59.996), "00 01 00.00"},
        {hms(23, 59, 59.994), "23 59 59.99"},
    };
    for (const auto& [hours, words] : ra) EXPECT_EQ(right_ascension_words(hours), words) << hours;
    // Declinations are held at the pole instead of wrapping, so 95 is written as +90. The sign
    // belongs to the rounded value: -0.00001 degrees is 0.036 arcseconds, which rounds to 0.0 and
    // takes a plus.
    const std::pair<double, const char*> dec[] = {
        {-hms(0, 17, 56.7), "-00 17 56.7"},
        {41.269, "+41 16 08.4"},
        {90.0, "+90 00 00.0"},
        {95.0, "+90 00 00.0"},
        {-90.0, "-90 00 00.0"},
        {-0.00001, "+00 00 00.0"},
        {hms(22, 59, 59.96), "+23 00 00.0"},
        {0.0, "+00 00 00.0"},
    };
    for (const auto& [degrees, words] : dec) EXPECT_EQ(declination_words(degrees), words) << degrees;
}

// What the three words say is read back as the place they were written from, to their
// rounding.
TEST(Sexagesimal, ThreeWordsReadBack) {
    // The step is 49.32 seconds of time, so minutes, seconds and hundredths all vary over the day.
    for (double h = 0.0; h < 24.0; h += 0.0137) {
        double back = NAN;
        std::string why;
        ASSERT_TRUE(parse_right_ascension(right_ascension_words(h), back, why)) << h << ": " << why;
        // The error allowed is half of the last written digit, 0.005 s. The remainder treats 0 h
        // and 24 h as the same place: a value just under 24 that is written as zero would
        // otherwise differ by nearly 24.
        EXPECT_NEAR(std::remainder(back - h, 24.0), 0.0, 0.005 / 3600 + 1e-12) << h;
    }
    for (double d = -90.0; d <= 90.0; d += 0.0113) {
        double back = NAN;
        std::string why;
        ASSERT_TRUE(parse_declination(declination_words(d), back, why)) << d << ": " << why;
        // Half of the last digit again, here 0.05 arcseconds. No remainder is needed, because
        // declinations do not wrap.
        EXPECT_NEAR(back, d, 0.05 / 3600 + 1e-12) << d;
    }
}

}  // namespace
