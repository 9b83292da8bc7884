// Calendar dates and Julian dates, both ways: fixed dates around the Gregorian reform and
// in B.C., and a day-by-day walk of the calendars from 4800 B.C. to A.D. 2100 as an
// independent reference for every date line and every conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/state.h"
#include "support/test_support.h"
#include "time/time.h"

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Makes sure no date printed in a test gets a TDT or UT label by accident.
void clear_time_scales() {
    TDT = -1.0e9;
    UT = -2.0e9;
}

std::string jtocal_line(double J) {
    return capture_stdout([&] { jtocal(J); });
}

// ---- fixed cases --------------------------------------------------------------------

struct CaltojCase {
    long year;
    int month;
    double day;
    double jd;
    bool julian_message;
};

TEST(Caltoj, KnownDatesAndReformBoundary) {
    const CaltojCase cases[] = {
        {2000, 1, 1.5, 2451545.0, false},   {1957, 10, 4.81, 2436116.31, false},
        {1582, 10, 15.0, 2299160.5, false}, {1582, 10, 4.0, 2299159.5, true},
        {1582, 10, 10.0, 2299165.5, true},  // a skipped day, taken as Julian
        {1582, 11, 1.0, 2299177.5, false},  {1583, 1, 1.0, 2299238.5, false},
        {1, 1, 1.0, 1721423.5, true},       {-1, 1, 1.0, 1721057.5, true},  // 1 B.C. is a leap year
        {-1, 3, 1.0, 1721117.5, true},                                      // 1 B.C. March 1 = Jan 1 + 31 + 29 days
        {-4713, 1, 1.5, 0.0, true},         {53994, 12, 31.0, 21442327.5, false},
        {2000, 1, 0.0, 2451543.5, false},   // day 0 is the last day of December
        {2000, 1, 32.0, 2451575.5, false},  // day 32 of January is February 1
        {2000, 13, 1.0, 2451910.5, false},  // month 13 is January of the next year
    };
    for (const auto& c : cases) {
        double jd = 0.0;
        std::string out = capture_stdout([&] { jd = caltoj(c.year, c.month, c.day); });
        EXPECT_NEAR(jd, c.jd, 1e-9) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(out, c.julian_message ? " Julian Calendar assumed.\n" : "") << c.year << "-" << c.month;
    }
}

TEST(Caltoj, MessageAtEachCall) {
    std::string out = capture_stdout([] {
        caltoj(1000, 6, 1.0);
        caltoj(1000, 6, 2.0);
    });
    EXPECT_EQ(out, " Julian Calendar assumed.\n Julian Calendar assumed.\n");
}

struct JtocalCase {
    double jd;
    const char* line;
    long cyear;
};

TEST(Jtocal, DateLinesAroundReformAndBC) {
    clear_time_scales();
    const JtocalCase cases[] = {
        {0.0, ";4713 B.C. January 1 Monday 12h 00m 00.000s  \n", -4713},
        {1721423.0, ";1 B.C. December 31 Friday 12h 00m 00.000s  \n", -1},
        {1721423.5, ";1 January 1 Saturday  0h 00m 00.000s  \n", 1},
        {2299160.0, ";1582 October 4 Thursday 12h 00m 00.000s  \n", 1582},
        {2299160.5, ";1582 October 15 Friday  0h 00m 00.000s  \n", 1582},
        {2299165.5, ";1582 October 20 Wednesday  0h 00m 00.000s  \n", 1582},
        {2451544.4999999995, ";1999 December 31 Friday 24h 00m 00.000s  \n", 1999},
        {2436116.31, ";1957 October 4 Friday 19h 26m 24.000s  \n", 1957},
        {21442327.5, ";53994 December 31 Saturday  0h 00m 00.000s  \n", 53994},
        // Before the first instant the date prompt can produce: proleptic Julian dates.
        {-0.5, ";4713 B.C. January 1 Monday  0h 00m 00.000s  \n", -4713},
        {-0.75, ";4714 B.C. December 31 Sunday 18h 00m 00.000s  \n", -4714},
        {-1.0, ";4714 B.C. December 31 Sunday 12h 00m 00.000s  \n", -4714},
        {-365.5, ";4714 B.C. January 1 Sunday  0h 00m 00.000s  \n", -4714},
        {-366.0, ";4715 B.C. December 31 Saturday 12h 00m 00.000s  \n", -4715},
    };
    for (const auto& c : cases) {
        cyear = 0;
        EXPECT_EQ(jtocal_line(c.jd), c.line) << "J = " << c.jd;
        EXPECT_EQ(cyear, c.cyear) << "J = " << c.jd;
    }
}

// An observing list B.C.: every date comment of the script file stands in the dialogue
// as the same line, its ';' included.
TEST(Jtocal, DateCommentsBeforeOurEraAreTheSameInTheDialogueAndTheScript) {
    const std::string dir = make_temp_dir("bc");
    for (const char* f : {"kestu.ini", "limits.ini", "camera.ini", "exposure.ini", "stars.cat"})
        write_file(dir + "/" + f, read_file(source_path(std::string("examples/") + f)));
    const ArgsRun r =
        run_kestu_args({"--script", "bc.script"}, "-100\n12\n16\n18\n0\n0\n0.0208333\n27\n88\nstars.cat\n", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> dialogue = lines_of(r.out);
    int dates = 0;
    for (const std::string& line : lines_of(read_file(dir + "/bc.script"))) {
        if (line.find(" B.C. ") == std::string::npos || line.find("SUMMARY") != std::string::npos) continue;
        ++dates;
        EXPECT_EQ(line.rfind(";100 B.C. December ", 0), 0u) << line;
        EXPECT_NE(std::find(dialogue.begin(), dialogue.end(), line), dialogue.end()) << line;
    }
    EXPECT_GT(dates, 10);
    for (const std::string& line : dialogue)
        if (line.rfind("100 B.C.", 0) == 0) ADD_FAILURE() << "a date line without its ';': " << line;
}

TEST(Jtocal, LabelTellsTheTimeScale) {
    TDT = 2451545.0;
    UT = 2451545.0 - 64.0 / 86400.0;
    EXPECT_EQ(jtocal_line(TDT), ";2000 January 1 Saturday 12h 00m 00.000s  TDT\n");
    EXPECT_EQ(jtocal_line(UT), ";2000 January 1 Saturday 11h 58m 56.000s  UT\n");
    EXPECT_EQ(jtocal_line(2451545.25), ";2000 January 1 Saturday 18h 00m 00.000s  \n");
    UT = TDT;  // equal scales: TDT is tested first
    EXPECT_EQ(jtocal_line(2451545.0), ";2000 January 1 Saturday 12h 00m 00.000s  TDT\n");
}

// ---- day-by-day reference -----------------------------------------------------------

struct Civil {
    int year;  // astronomical numbering: 0 is 1 B.C.
    int month;
    int day;
    int weekday;
};

bool leap(int y, bool gregorian) {
    auto divisible = [](int a, int b) { return a % b == 0; };
    if (!gregorian) return divisible(y, 4);
    return divisible(y, 4) && (!divisible(y, 100) || divisible(y, 400));
}

int month_length(int y, int m, bool gregorian) {
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && leap(y, gregorian)) ? 29 : len[m - 1];
}

// Civil dates for the day numbers first .. last (day number 0 is 4713 B.C. January 1, a
// Monday, Julian calendar), found by stepping one day at a time from day 0; the day after
// 1582 October 4 is 1582 October 15.
std::vector<Civil> walk_days(int first, int last) {
    std::vector<Civil> out(static_cast<size_t>(last - first + 1));
    // Forward from day 0.
    Civil c{-4712, 1, 1, 1};
    for (int z = 0; z <= last; ++z) {
        if (z >= first) out[static_cast<size_t>(z - first)] = c;
        const bool greg = c.year > 1582 || (c.year == 1582 && (c.month > 10 || (c.month == 10 && c.day >= 15)));
        c.weekday = (c.weekday + 1) % 7;
        if (c.year == 1582 && c.month == 10 && c.day == 4) {
            c.day = 15;
            continue;
        }
        if (++c.day > month_length(c.year, c.month, greg)) {
            c.day = 1;
            if (++c.month > 12) {
                c.month = 1;
                ++c.year;
            }
        }
    }
    // Backward from day 0 (Julian calendar throughout).
    c = Civil{-4712, 1, 1, 1};
    for (int z = 0; z >= first; --z) {
        if (z <= last) out[static_cast<size_t>(z - first)] = c;
        c.weekday = (c.weekday + 6) % 7;
        if (--c.day < 1) {
            if (--c.month < 1) {
                c.month = 12;
                --c.year;
            }
            c.day = month_length(c.year, c.month, false);
        }
    }
    return out;
}

std::string expected_line(const Civil& c) {
    std::ostringstream s;
    if (c.year <= 0)
        s << ";" << (1 - c.year) << " B.C. ";
    else
        s << ";" << c.year << " ";
    s << kMonths[c.month - 1] << " " << c.day << " " << kDays[c.weekday] << "  0h 00m 00.000s  \n";
    return s.str();
}

TEST(Calendar, AgreesWithDayByDayWalkBothWays) {
    const int first = -80000;  // about 4933 B.C.
    const int last = 2488070;  // A.D. 2100
    const std::vector<Civil> ref = walk_days(first, last);
    clear_time_scales();

    // Every day near the reform and near the start of the era, then every 97th day.
    std::vector<int> zs;
    for (int z = 2299100; z <= 2299260; ++z) zs.push_back(z);
    for (int z = 1721000; z <= 1721800; ++z) zs.push_back(z);
    for (int z = -800; z <= 800; ++z) zs.push_back(z);
    for (int z = first; z <= last; z += 97) zs.push_back(z);

    std::string lines = capture_stdout([&] {
        for (int z : zs) jtocal(z - 0.5);
    });
    std::istringstream in(lines);
    std::string line;
    int mismatches = 0;
    for (int z : zs) {
        std::getline(in, line);
        const Civil& c = ref[static_cast<size_t>(z - first)];
        if (line + "\n" != expected_line(c) && ++mismatches <= 5)
            ADD_FAILURE() << "day " << z << ": got '" << line << "' want '" << expected_line(c) << "'";
    }
    EXPECT_EQ(mismatches, 0);

    // caltoj over the dates the prompt accepts (historical year numbering, no year 0);
    // each date before the reform adds the Julian-calendar message.
    std::vector<int> accepted;
    for (int z : zs)
        if (z >= 0) accepted.push_back(z);
    std::vector<double> jds;
    std::string messages = capture_stdout([&] {
        for (int z : accepted) {
            const Civil& c = ref[static_cast<size_t>(z - first)];
            const long hist_year = c.year <= 0 ? c.year - 1 : c.year;
            jds.push_back(caltoj(hist_year, c.month, c.day + 0.5));
        }
    });
    std::string want_messages;
    mismatches = 0;
    for (size_t k = 0; k < accepted.size(); ++k) {
        const int z = accepted[k];
        if (z < 2299161) want_messages += " Julian Calendar assumed.\n";
        const Civil& c = ref[static_cast<size_t>(z - first)];
        if (jds[k] != z && ++mismatches <= 5)
            ADD_FAILURE() << "caltoj of " << c.year << "-" << c.month << "-" << c.day << " (astronomical) = " << jds[k]
                          << ", want " << z;
    }
    EXPECT_EQ(messages, want_messages);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
