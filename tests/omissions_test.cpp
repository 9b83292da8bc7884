// Every target left out of an observing list leaves a reason in the script, as a comment
// that the control program ignores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/starts_with.h"
#include "support/test_support.h"

namespace {

bool has_line_starting(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& l : lines)
        if (starts_with(l, prefix)) return true;
    return false;
}

// A night at Haute-Provence with one observable star, three that the filters drop, one
// unreadable line and one star above the maximum altitude.
std::string omissions_folder() {
    const std::string dir = make_temp_dir("omissions");
    write_file(dir + "/kestu.ini", read_file(source_path("tests/golden/ohp-spring/kestu.ini")));
    // RA 0-24 h, declination -35..90, magnitude to 9, maximum altitude 40, class S, no ranges.
    write_file(dir + "/limits.ini", "0\n24\n-35\n90\n9\n40\nS\n0\n");
    write_file(dir + "/stars.cat",
               "Sirius HR2491 SA1 06 45 08.92 -16 42 58.0 CMa -1.46\n"
               "Canopus HR2326 SF0 06 23 57.1 -52 41 44 Car -0.74\n"
               "Faint X1 SG2 05 00 00.0 +10 00 00 Ori 9.8\n"
               "Galaxy NGC1 GX 05 00 00.0 +10 00 00 Ori 5.0\n"
               "Broken line\n"
               "Polaris HR424 SF7 02 31 49.09 +89 15 50.8 UMi 1.98\n"
               "-\n");
    return dir;
}

TEST(Omissions, FilteredAndTooHighTargetsLeaveAReason) {
    const std::string dir = omissions_folder();
    RunResult r = run_kestu("2024\n3\n15\n21\n0\n0\n0.0104167\n10\n88\nstars.cat\n", dir);
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> lines = lines_of(r.out);
    for (std::string& l : lines) l = without_instant(l);

    EXPECT_TRUE(has_line_starting(lines, "setfilename:Sirius"));
    struct Reason {
        const char* line;
    };
    for (const Reason& c :
         {Reason{";  FILTERED Canopus: declination -52.7 below -35"},
          Reason{";  FILTERED Faint: magnitude 9.8 fainter than 9"}, Reason{";  FILTERED Galaxy: class GX without S"},
          Reason{";  REJECTED ALT > 40.000000 Alt: 43.9"}}) {
        EXPECT_TRUE(has_line_starting(lines, c.line)) << c.line << "\n" << r.out;
    }
    for (const char* name : {"Canopus", "Faint", "Galaxy"})
        EXPECT_FALSE(has_line_starting(lines, std::string("setfilename:") + name));
}

TEST(Omissions, EveryPassEndsWithItsSummary) {
    struct Case {
        const char* tries;
        const char* summary;
    };
    // Ten tries reach the catalogue's end; two use up the tries after Canopus.
    for (const Case& c : {Case{"10",
                               ";  SUMMARY 6 records read: 1 observed, 1 rejected by the horizon, 0 by the Sun, 3 "
                               "filtered, 1 unreadable; "
                               "last target starts ;2024 March 15 Friday 21h 00m 00.000s  UT"},
                          Case{"2",
                               ";  SUMMARY 2 records read: 1 observed, 0 rejected by the horizon, 0 by the Sun, 1 "
                               "filtered, 0 unreadable; "
                               "last target starts ;2024 March 15 Friday 21h 00m 00.000s  UT"}}) {
        SCOPED_TRACE(c.tries);
        const std::string dir = omissions_folder();
        RunResult r = run_kestu(std::string("2024\n3\n15\n21\n0\n0\n0.0104167\n") + c.tries + "\n88\nstars.cat\n", dir);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::vector<std::string> lines = lines_of(r.out);
        std::size_t at = 0;
        while (at < lines.size() && lines[at] != c.summary) ++at;
        ASSERT_LT(at + 1, lines.size()) << r.out;
        EXPECT_EQ(lines[at + 1], "closecommport:");  // the summary is the pass's last comment
    }
}

}  // namespace
