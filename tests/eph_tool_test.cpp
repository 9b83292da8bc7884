// The query tool's line protocol: one answer line per query, comments and blank lines
// skipped, an "error: " line for a query it cannot read and exit status 1 then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apparent/apparent.h"
#include "observe/observe.h"
#include "orbits/orbits.h"
#include "support/test_support.h"
#include "time/time.h"

TEST(EphTool, UnknownQueryAnswersErrorLineAndFails) {
    // Only the fourth line is a query. The exact comparison of the output shows that the comment,
    // the empty line and the line of blanks add nothing to it.
    RunResult r = run_eph("# a comment\n\n   \nbogus 1 2\n");
    EXPECT_EQ(r.out, "error: unknown query 'bogus'\n");
    EXPECT_EQ(r.status, 1);
}

TEST(EphTool, NoQueriesSucceedsSilently) {
    RunResult r = run_eph("# only comments\n\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(EphTool, ArgumentsThatAreNoFiniteNumberAreErrors) {
    // The C library's strtod reads nan and inf, and turns 1e400 into infinity, so parsing alone
    // would let these through. The bad word also stands in the middle and at the end of the
    // arguments.
    for (const char* q : {"deltat nan", "deltat inf", "obliquity -inf", "nutation NAN", "refraction 1e400",
                          "sidereal 2451545 nan 2451545", "precess 1 0 0 2451545 inf"}) {
        RunResult r = run_eph(std::string(q) + "\n");
        EXPECT_EQ(r.out.rfind("error: ", 0), 0u) << q << " -> " << r.out;
        EXPECT_EQ(r.status, 1) << q;
        // The same query again as command-line words, with empty standard input: the shell splits
        // q at its blanks, and both routes must refuse it.
        ShellResult a = run_shell(std::string("\"$KESTU_EPH\" ") + q, "");
        EXPECT_EQ(a.out.rfind("error: ", 0), 0u) << q << " -> " << a.out;
        EXPECT_EQ(a.status, 1) << q;
    }
}

// Arguments are decimal numbers: a C hexadecimal float is not one, though the C library
// would read it; a decimal exponent is.
TEST(EphTool, ArgumentsAreDecimal) {
    // The hexadecimal words stand for plausible values (0x7D0 is 2000, 0x3F2 is 1010), so a
    // refusal comes from the notation and not from the range.
    for (const char* q : {"deltat 0x7D0", "refraction 0x0", "nutation 0x1.2BB2Ap+21", "refraction 5 10 0x3F2",
                          "site 0x18 60 30 10 1000", "deltat 2000.", "deltat .5e3"}) {
        SCOPED_TRACE(q);
        const RunResult r = run_eph(std::string(q) + "\n");
        const bool decimal = std::string(q).find("0x") == std::string::npos;
        EXPECT_EQ(r.status, decimal ? 0 : 1) << r.out;
        if (!decimal) {
            // The message quotes the offending word, so this prefix holds even where decimal
            // arguments come before it.
            EXPECT_EQ(r.out.rfind("error: not a number: '0x", 0), 0u) << r.out;
        }
    }
    const RunResult a = run_eph("deltat 2.0e3\ndeltat 2000\n");
    const std::vector<std::string> lines = lines_of(a.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
}

TEST(EphTool, SubnormalArgumentIsANumber) {
    // 1e-310 lies below the smallest normal double: a number all the same, as is 0.
    RunResult tiny = run_eph("refraction 1e-310\nrefraction 0\n");
    // strtod may report a range error for a subnormal result as it does for overflow, so errno
    // alone cannot tell the two apart.
    EXPECT_EQ(tiny.status, 0) << tiny.out;
    const std::vector<std::string> lines = lines_of(tiny.out);
    ASSERT_EQ(lines.size(), 2u) << tiny.out;
    EXPECT_EQ(lines[0], lines[1]);
}

TEST(EphTool, HelpListsEveryQuery) {
    for (const char* flag : {"--help", "-h"}) {
        ShellResult r = run_shell(std::string("\"$KESTU_EPH\" ") + flag, "");
        EXPECT_EQ(r.status, 0) << flag;
        for (const char* q :
             {"deltat YEAR", "obliquity JD", "nutation JD", "precess X Y Z JD DIRECTION", "nutate X Y Z JD",
              "sidereal JD_UT LONGITUDE_DEG JD_TDT", "refraction ALT_DEG", "helio BODY JD", "elements EPOCH", "moon JD",
              "moonpolar JD", "apparent BODY JD", "star RA DEC JD", "altaz RA DEC DIST JD", "site LONGITUDE_DEG"})
            EXPECT_NE(r.out.find(std::string("  ") + q), std::string::npos) << flag << ": " << q << "\n" << r.out;
        EXPECT_EQ(r.out.find("unknown query"), std::string::npos);
    }
}

TEST(EphTool, UnreadableStandardInputFails) {
    // A directory opens as standard input, but reading it fails. That must not pass for empty
    // input, which succeeds silently.
    ShellResult r = run_shell("\"$KESTU_EPH\" < .", "", make_temp_dir("ephdir"));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot read standard input"), std::string::npos) << r.err;
}

TEST(EphTool, QueryLinesEndedByCrOrCrLfAreAnsweredAlike) {
    RunResult lf = run_eph("obliquity 2451545\nnutation 2451545\n");
    ASSERT_EQ(lf.status, 0);
    // The endings are CR LF and a lone CR; the third input has LF endings after a UTF-8 byte order
    // mark. Its first query must not begin with a hexadecimal digit, such as the d of deltat, or
    // the \xBF escape would swallow that letter.
    for (const char* input : {"obliquity 2451545\r\nnutation 2451545\r\n", "obliquity 2451545\rnutation 2451545\r",
                              "\xEF\xBB\xBFobliquity 2451545\nnutation 2451545\n"}) {
        RunResult r = run_eph(input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, lf.out);
    }
}
