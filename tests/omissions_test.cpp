// Every target left out of an observing list leaves a reason in the script, as a comment
// that the control program ignores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

bool has_line_starting(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

TEST(Omissions, FilteredAndTooHighTargetsLeaveAReason) {
    const std::string dir = make_temp_dir("omissions");
    write_file(dir + "/kestu.ini", read_file(source_path("tests/golden/ohp-spring/kestu.ini")));
    // RA 0-24 h, declination -35..90, magnitude to 9, maximum altitude 40, class S, no ranges.
    write_file(dir + "/limits.ini", "0\n24\n-35\n90\n9\n40\nS\n0\n");
    write_file(dir + "/stars.cat",
               "Sirius HR2491 SA1 06 45 08.92 -16 42 58.0 CMa -1.46\n"
               "Canopus HR2326 SF0 06 23 57.1 -52 41 44 Car -0.74\n"
               "Faint X1 SG2 05 00 00.0 +10 00 00 Ori 9.8\n"
               "Galaxy NGC1 GX 05 00 00.0 +10 00 00 Ori 5.0\n"
               "Polaris HR424 SF7 02 31 49.09 +89 15 50.8 UMi 1.98\n"
               "-\n");
    RunResult r = run_kestu("2024\n3\n15\n21\n0\n0\n0.0104167\n10\n88\nstars.cat\n", dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> lines = lines_of(r.out);

    EXPECT_TRUE(has_line_starting(lines, "setfilename:Sirius"));
    struct Reason {
        const char* line;
    };
    for (const Reason& c : {Reason{";  FILTERED Canopus: declination -52.7 below -35"},
                            Reason{";  FILTERED Faint: magnitude 9.8 fainter than 9"},
                            Reason{";  FILTERED Galaxy: class GX without S"},
                            Reason{";  REJECTED ALT > 40.000000 Alt: 43.9"}}) {
        EXPECT_TRUE(has_line_starting(lines, c.line)) << c.line << "\n" << r.out;
    }
    for (const char* name : {"Canopus", "Faint", "Galaxy"})
        EXPECT_FALSE(has_line_starting(lines, std::string("setfilename:") + name));
}

}  // namespace
