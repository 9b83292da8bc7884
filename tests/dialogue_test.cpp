// Whole dialogues of the kestu binary with scripted replies, compared byte for byte: the
// start with empty replies, year refusals, operator errors and the defaults that carry
// into the next enquiry, the end of input, the step count, and the object titles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

const std::string kBanner =
    "\n\tVarnel's Ephemeris Program v5.4g\n\nPlanetary and lunar positions approximate DE404.\n";
const std::string kEnquiry = "Enter starting date of tabulation\n";
const std::string kObjectPrompt = "Planet number 0-9 or 88 to read star, 99 to read orbit";

std::string lines(int n, const std::string& reply = "") {
    std::string s;
    for (int i = 0; i < n; ++i) s += reply + "\n";
    return s;
}

// The six date and time prompts with the defaults they show.
std::string date_prompts(long year, int month, double day, int hours, int minutes, double seconds) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "Calendar date: Year (%ld) ? Month (1-12) (%d) ? Day.fraction (%f) ? "
                  "Time: Hours (%d) ? Minutes (%d) ? Seconds (%f) ? ",
                  year, month, day, hours, minutes, seconds);
    return buf;
}

std::string step_prompts(double interval, int count, int object) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "Enter interval between tabulations in days (%f) ? Number of tabulations to display (%d) ? "
                  "%s (%d) ? ",
                  interval, count, kObjectPrompt.c_str(), object);
    return buf;
}

TEST(Dialogue, EmptyRepliesThenQuitWithoutSiteFile) {
    RunResult r = run_kestu(lines(8) + "-1\n", make_temp_dir("accept"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "\n\tVarnel's Ephemeris Program v5.4g\n\n"
              "Planetary and lunar positions approximate DE404.\n"
              "Enter starting date of tabulation\n"
              "Calendar date: Year (2002) ? Month (1-12) (1) ? Day.fraction (1.000000) ? "
              "Time: Hours (0) ? Minutes (0) ? Seconds (0.000000) ? "
              ";2002 January 1 Tuesday  0h 00m 00.000s  TDT\n"
              "Julian day 2452275.5000000\n"
              "Enter interval between tabulations in days (0.001389) ? "
              "Number of tabulations to display (1) ? "
              "Planet number 0-9 or 88 to read star, 99 to read orbit (88) ? ");
}

TEST(Dialogue, RefusedYearIsAskedAgain) {
    struct Case {
        const char* year;
        const char* message;
    };
    const Case cases[] = {
        {"0", "There is no year 0.\n"},
        {"53995", "Year out of range.\n"},
        {"-4714", "Year out of range.\n"},
        {"60000", "Year out of range.\n"},
    };
    for (const auto& c : cases) {
        // The refused year, then year, month, day, the three time fields, interval, count,
        // then quit: every reply after the refusal still meets its own question.
        RunResult r = run_kestu(std::string(c.year) + "\n1999\n3\n" + lines(6) + "-1\n", make_temp_dir("refuse"));
        EXPECT_EQ(r.status, 0) << c.year;
        EXPECT_EQ(r.out, kBanner + kEnquiry + "Calendar date: Year (2002) ? " + c.message +
                             "Calendar date: Year (2002) ? Month (1-12) (1) ? Day.fraction (1.000000) ? "
                             "Time: Hours (0) ? Minutes (0) ? Seconds (0.000000) ? "
                             ";1999 March 1 Monday  0h 00m 00.000s  TDT\n"
                             "Julian day 2451238.5000000\n" +
                             step_prompts(0.0013889, 1, 88))
            << c.year;
    }
}

TEST(Dialogue, OperatorErrorStartsNewEnquiryWithTheRepliesAsDefaults) {
    // A site in UT with a given Delta T: update prints the TDT line, then the UT line.
    const std::string dir = make_temp_dir("operr");
    write_file(dir + "/kestu.ini", "-71.13\n42.17\n0\n20\n1013\n2\n69.2\n");
    const std::string site =
        "Terrestrial east longitude -71.1300 deg\ngeocentric latitude 41.9786 deg\nEarth radius 0.99850\n"
        "temperature 20.0 C\npressure 1013 mb\nInput time is UT.\nUsing deltaT = 69.20s.\n";
    const std::string first_date =
        ";1999 December 31 Friday  5h 31m 24.700s  TDT\n"
        ";1999 December 31 Friday  5h 30m 15.500s  UT\n"
        "Julian day 2451543.7293461\n";
    for (const char* bad : {"11", "87", "112"}) {
        const std::string replies = "1999\n12\n31\n5\n30\n15.5\n0.5\n3\n" + std::string(bad) + "\n" + lines(8) + "-1\n";
        RunResult r = run_kestu(replies, dir);
        EXPECT_EQ(r.status, 0) << bad;
        EXPECT_EQ(r.out, kBanner + site + kEnquiry + date_prompts(2002, 1, 1.0, 0, 0, 0.0) + first_date +
                             step_prompts(0.0013889, 1, 88) + "Operator error.\n" + kEnquiry +
                             date_prompts(1999, 12, 31.0, 5, 30, 15.5) + first_date +
                             step_prompts(0.5, 3, std::stoi(bad)))
            << bad;
    }
}

TEST(Dialogue, EndOfInput) {
    struct Case {
        const char* what;
        std::string replies;
        std::string tail;  // the output after the banner
    };
    const Case cases[] = {
        {"no input at all", "", kEnquiry + "Calendar date: Year (2002) ? \n"},
        {"input ends after the year", "2003\n", kEnquiry + "Calendar date: Year (2002) ? Month (1-12) (1) ? \n"},
        {"last reply without line end still counts", lines(8) + "-1",
         kEnquiry + date_prompts(2002, 1, 1.0, 0, 0, 0.0) + ";2002 January 1 Tuesday  0h 00m 00.000s  TDT\n" +
             "Julian day 2452275.5000000\n" + step_prompts(0.0013889, 1, 88)},
        {"input ends at the object prompt", lines(8),
         kEnquiry + date_prompts(2002, 1, 1.0, 0, 0, 0.0) + ";2002 January 1 Tuesday  0h 00m 00.000s  TDT\n" +
             "Julian day 2452275.5000000\n" + step_prompts(0.0013889, 1, 88) + "\n"},
    };
    for (const auto& c : cases) {
        RunResult r = run_kestu(c.replies, make_temp_dir("eof"));
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, kBanner + c.tail) << c.what;
    }
}

TEST(Dialogue, LongReplyDoesNotSpillIntoTheNextPrompt) {
    // The year reply carries 4000 blanks after the number; the month reply that follows
    // must still be read as the month.
    const std::string replies = "1999" + std::string(4000, ' ') + "\n3\n" + lines(6) + "-1\n";
    RunResult r = run_kestu(replies, make_temp_dir("long"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(";1999 March 1 Monday  0h 00m 00.000s  TDT\n"), std::string::npos) << r.out;
}

// Runs one enquiry for the test orbit with the given count reply, then a second enquiry
// up to its count prompt, where the input ends.
std::string test_orbit_run(const std::string& count) {
    const std::string replies = lines(7) + count + "\n10\n" + lines(7);
    RunResult r = run_kestu(replies, make_temp_dir("count"));
    EXPECT_EQ(r.status, 0);
    return r.out;
}

// A count below 1 is refused and asked again: the enquiry then runs the count given
// next, with the last accepted count as the default.
TEST(Dialogue, CountBelowOneIsAskedAgain) {
    const std::string one = test_orbit_run("1");
    const std::string two = test_orbit_run("2");
    EXPECT_NE(two, one);
    const std::string refused =
        "Number of tabulations to display (1) ? Count out of range.\n"
        "Number of tabulations to display (1) ? ";
    for (const char* count : {"0", "-5", "-2147483648"}) {
        SCOPED_TRACE(count);
        const std::string out = test_orbit_run(std::string(count) + "\n2");
        EXPECT_NE(out.find(refused), std::string::npos) << out;
        // The same run as a count of 2 given at once, but for the refusal.
        std::string expected = two;
        const std::size_t at = expected.find("Number of tabulations to display (1) ? ");
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, std::strlen("Number of tabulations to display (1) ? "), refused);
        EXPECT_EQ(out, expected);
    }
    // The count taken (1) is the default of the next enquiry.
    const std::string tail = "Number of tabulations to display (1) ? \n";
    ASSERT_GE(one.size(), tail.size());
    EXPECT_EQ(one.substr(one.size() - tail.size()), tail);
}

TEST(Dialogue, ObjectTitles) {
    struct Case {
        const char* object;
        const char* title;  // printed right after the object prompt; "" for none
    };
    const Case cases[] = {
        {"0", "\n                   The Sun\n"},
        {"3", "\n                   The Moon\n"},
        {"5", ""},
    };
    for (const auto& c : cases) {
        RunResult r = run_kestu(lines(8) + c.object + "\n", make_temp_dir("title"));
        EXPECT_EQ(r.status, 0) << c.object;
        const std::string prompt = kObjectPrompt + " (88) ? ";
        const size_t at = r.out.find(prompt);
        ASSERT_NE(at, std::string::npos) << c.object;
        const std::string after = r.out.substr(at + prompt.size());
        const std::string title = c.title;
        if (title.empty())
            EXPECT_NE(after.rfind("\n                   ", 0), 0u) << c.object;
        else
            EXPECT_EQ(after.substr(0, title.size()), title) << c.object;
    }
}

}  // namespace

namespace {

TEST(Dialogue, CatalogueThatCannotBeOpenedIsAnOperatorError) {
    // In an empty folder neither catalogue exists. One empty reply is given for a file
    // name prompt; the input then ends at the next enquiry. A star pass has opened the
    // port with its camera lines: the script closes it.
    for (const char* object : {"88", "99", "111"}) {
        RunResult r = run_kestu(lines(8) + object + "\n\n", make_temp_dir("nocat"));
        EXPECT_EQ(r.status, 0) << object;
        const std::string prompt = kObjectPrompt + " (88) ? ";
        const size_t at = r.out.find(prompt);
        ASSERT_NE(at, std::string::npos) << object;
        const std::string after = r.out.substr(at + prompt.size());
        const std::string closing = std::string(object) == "99" ? "" : "closecommport:\n\n";
        EXPECT_NE(after.find(closing + "Operator error.\n" + kEnquiry), std::string::npos) << object << "\n" << after;
        EXPECT_EQ(after.find("closecommport:") != std::string::npos, !closing.empty()) << object;
    }
}

// A mistyped catalogue name is asked for again at the next pass, and that pass reads the
// catalogue from its first record.
TEST(Dialogue, MistypedCatalogueIsAskedForAgainAtTheNextPass) {
    const std::string dir = make_temp_dir("retype");
    write_file(dir + "/stars.cat", "Polaris HR424 SF7 02 31 49.09 +89 15 50.8 UMi 1.98\n-\n");
    const std::string when = "2024\n3\n15\n21\n0\n0\n0.0104167\n1\n88\n";
    RunResult r = run_kestu(when + "strs.cat\n" + when + "stars.cat\n", dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Can't find file strs.cat\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("; Using catalog file : <stars.cat>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("setfilename:Polaris"), std::string::npos) << r.out;
    // Both passes closed the port.
    std::size_t closes = 0;
    for (std::size_t at = r.out.find("closecommport:"); at != std::string::npos;
         at = r.out.find("closecommport:", at + 1))
        ++closes;
    EXPECT_EQ(closes, 2u);
}

}  // namespace
