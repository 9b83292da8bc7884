// Replies that are not what the question asks: a year out of range, a month outside the
// year, words and numbers with something glued to them. Each is answered and the question
// asked again, so that every later reply still meets its own question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const std::string kYear = "Calendar date: Year";

// The Julian day the enquiry reports, as printed.
std::string julian_day(const std::string& out) {
    const std::size_t at = out.find("Julian day ");
    if (at == std::string::npos) return "";
    return out.substr(at, out.find('\n', at) - at);
}

struct DialogueCase {
    const char* what;
    std::string replies;
    std::vector<std::string> said;  // texts the dialogue must hold
};

TEST(Replies, RefusedRepliesAreAskedAgainAndTheDialogueStaysInStep) {
    // Every case ends with the same enquiry: 2026 December 16 at 21h 30m, then Jupiter.
    const std::string tail = "16\n21\n30\n0\n0.01\n1\n5\n-1\n";
    // The same enquiry answered plainly.
    RunResult plain = run_kestu("2026\n12\n" + tail, make_temp_dir("plain"));
    ASSERT_EQ(plain.status, 0);
    const std::string jd = julian_day(plain.out);
    ASSERT_EQ(jd, "Julian day 2461391.3958333");
    const DialogueCase cases[] = {
        {"year beyond the table",
         "60000\n2026\n12\n" + tail,
         {"Year (2002) ? Year out of range.\n" + kYear + " (2002) ? Month (1-12) (1) ? "}},
        {"year before the table", "-4714\n2026\n12\n" + tail, {"Year out of range.\n" + kYear + " (2002) ? "}},
        {"year 0", "0\n2026\n12\n" + tail, {"There is no year 0.\n" + kYear + " (2002) ? "}},
        {"month 13", "2026\n13\n12\n" + tail, {"Month (1-12) (1) ? Month out of range.\nMonth (1-12) (1) ? Day"}},
        {"month 0", "2026\n0\n12\n" + tail, {"Month out of range.\nMonth (1-12) (1) ? "}},
        {"letter o for a zero",
         "2026\n12\n16\n21\n3o\n30\n0\n0.01\n1\n5\n-1\n",
         {"Minutes (0) ? Not a number: \"3o\". Please answer again.\nMinutes (0) ? "}},
        {"word at the year", "twenty\n2026\n12\n" + tail, {kYear + " (2002) ? Not a number: \"twenty\"."}},
        {"decimal comma at the day",
         "2026\n12\n16,0\n16\n21\n30\n0\n0.01\n1\n5\n-1\n",
         {"Day.fraction (1.000000) ? Not a number: \"16,0\". Please answer again.\nDay.fraction (1.000000) ? "}},
        {"nan at the day", "2026\n12\nnan\n16\n21\n30\n0\n0.01\n1\n5\n-1\n", {"Not a number: \"nan\"."}},
        {"name at the object prompt",
         "2026\n12\n16\n21\n30\n0\n0.01\n1\njupiter\n5\n-1\n",
         {"(88) ? Not a number: \"jupiter\". Please answer again.\n"}},
        {"two numbers in one reply", "2026\n12\n16\n21 30\n21\n30\n0\n0.01\n1\n5\n-1\n", {"Not a number: \"21 30\"."}},
        {"blanks around a number are fine", " 2026 \n\t12\n16 \n21\n30\n0\n0.01\n1\n5\n-1\n", {}},
        // Numbers are decimal: no C hexadecimal floats, infinities or NaN.
        {"hexadecimal float at the day",
         "2026\n12\n0x10\n16\n21\n30\n0\n0.01\n1\n5\n-1\n",
         {"Day.fraction (1.000000) ? Not a number: \"0x10\". Please answer again.\n"}},
        {"hexadecimal float with a point",
         "2026\n12\n16\n21\n30\n0x2B.EE77\n0\n0.01\n1\n5\n-1\n",
         {"Seconds (0.000000) ? Not a number: \"0x2B.EE77\"."}},
        {"inf at the interval", "2026\n12\n16\n21\n30\n0\ninf\n0.01\n1\n5\n-1\n", {"Not a number: \"inf\"."}},
        {"an exponent is decimal", "2026\n12\n1.6e1\n21\n30\n0\n1e-2\n1\n5\n-1\n", {}},
        // Fields outside their ranges.
        {"hours 34",
         "2026\n12\n16\n34\n21\n30\n0\n0.01\n1\n5\n-1\n",
         {"Time: Hours (0) ? Hours out of range.\nTime: Hours (0) ? Minutes (0) ? "}},
        {"minutes 75",
         "2026\n12\n16\n21\n75\n30\n0\n0.01\n1\n5\n-1\n",
         {"Minutes (0) ? Minutes out of range.\nMinutes (0) ? Seconds"}},
        {"seconds 61", "2026\n12\n16\n21\n30\n61\n0\n0.01\n1\n5\n-1\n", {"Seconds out of range.\n"}},
        {"negative hours", "2026\n12\n16\n-3\n21\n30\n0\n0.01\n1\n5\n-1\n", {"Hours out of range.\n"}},
        {"count 0",
         "2026\n12\n16\n21\n30\n0\n0.01\n0\n1\n5\n-1\n",
         {"Number of tabulations to display (1) ? Count out of range.\nNumber of tabulations to display (1) ? "}},
        {"count -5", "2026\n12\n16\n21\n30\n0\n0.01\n-5\n1\n5\n-1\n", {"Count out of range.\n"}},
        // A reply too long to read.
        {"a year of 70,000 digits",
         std::string(70000, '9') + "\n2026\n12\n" + tail,
         {kYear + " (2002) ? A reply longer than 65536 bytes cannot be read. Please answer again.\n" + kYear +
          " (2002) ? Month"}},
    };
    for (const DialogueCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = run_kestu(c.replies, make_temp_dir("replies"));
        EXPECT_EQ(r.status, 0);
        for (const std::string& want : c.said) EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
        // The enquiry lands on the right date and computes Jupiter, as the plain one did.
        EXPECT_EQ(julian_day(r.out), jd);
        EXPECT_NE(r.out.find("local meridian transit ;2026 December 17 Thursday"), std::string::npos) << r.out;
    }
}

TEST(Replies, EmptyReplyKeepsTheDefaultAfterARefusal) {
    // Month 13 is refused and the default stays 1: an Enter-through enquiry gives January.
    RunResult r = run_kestu("2026\n13\n\n\n\n\n\n", make_temp_dir("enter"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(";2026 January 1 Thursday"), std::string::npos) << r.out;
}

TEST(Replies, UnreadableStandardInputFails) {
    ShellResult r = run_shell("\"$KESTU\" < .", "", make_temp_dir("stdindir"));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot read standard input"), std::string::npos) << r.err;
}

}  // namespace
