// Loading the observing configuration: banners, limits with azimuth ranges, the wide-open
// limits used without limits.ini, the fixed mosaic filters with the observer's horizon and
// the grid geometry, and the camera and exposure templates with their echo lines, replaced
// on every pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "observe/observe.h"
#include "observe_fixture.h"
#include "support/test_support.h"

namespace {

// Both loaders write this text first. Several tests compare the whole of standard output with it,
// so one extra line from a loader makes them fail.
const std::string kBanners =
    "\n\n\n\tTresk mod to Varnel's Ephemeris Program v5.4g\n\n"
    "\n\n Version 0.2 : Observing list and Mosaic generator\n\n\n";

// The directory change lasts until the function returns, so the loader finds its files in dir and
// the test is back in its old directory afterwards. The loader's return value is not looked at.
std::string run_in(const std::string& dir, int (*loader)()) {
    InDir in(dir);
    return capture_stdout([&] { loader(); });
}

// Runs a loader in dir; returns what it wrote to standard error.
std::string stderr_of(const std::string& dir, int (*loader)()) {
    const std::string path = make_temp_dir("stderr") + "/err.txt";
    // Empties the stream before its descriptor is switched, so that earlier text does not end up
    // in the capture file.
    std::fflush(stderr);
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return "<cannot capture>";
    // The swap is made on the descriptor, not on the FILE object, so stderr stays the same stream
    // for the loader. The saved duplicate is the only way back to the real standard error.
    const int saved = dup(fileno(stderr));
    dup2(fileno(f), fileno(stderr));
    // run_in captures standard output as well, so the banners and echo lines are dropped here and
    // only the error text is returned.
    run_in(dir, loader);
    // Must come before the descriptor is restored, or text still buffered would go to the real
    // standard error and be missing from the result.
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::fclose(f);
    return read_file(path);
}

class ObservingConfig : public ::testing::Test {
protected:
    // The loaders work on global variables, so without this reset a test would start with whatever
    // the one before it had loaded.
    void SetUp() override { reset_observing_state(); }
};

// Builds the echo lines a template file must produce, from the entries it must hold.
std::string echoes(const char* label, int first, const std::vector<std::string>& entries) {
    // An entry keeps its own line end, which puts the closing bracket on the next line: "cam1\n"
    // as entry 0 gives "Cameraini cnt = 0 val = <cam1", then ">" alone.
    std::string out;
    for (std::size_t k = 0; k < entries.size(); ++k)
        out += std::string(label) + " cnt = " + std::to_string(first + static_cast<int>(k)) + " val = <" + entries[k] +
               ">\n";
    return out;
}

// The number of entries depends on how the file ends. "cam1\ncam2\ncam3\n" gives four, the last
// one empty, while the same text without the final line end gives three. An empty file still gives
// one empty entry, unlike a missing file, which gives none.
TEST_F(ObservingConfig, TemplateFilesYieldOneEntryPerReadIncludingTheEmptyOneAfterAFinalLineEnd) {
    const std::string longline(700, 'x');
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases = {
        {"three lines with final line end", "cam1\ncam2\ncam3\n", {"cam1\n", "cam2\n", "cam3\n", ""}},
        {"three lines without final line end", "cam1\ncam2\ncam3", {"cam1\n", "cam2\n", "cam3"}},
        {"empty file", "", {""}},
        {"one blank line", "\n", {"\n", ""}},
        {"a line far longer than any buffer", longline + "\nend", {longline + "\n", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from the defaults, since the fixture's reset runs only once for the
        // whole loop.
        reset_observing_state();
        std::string dir = make_temp_dir("tmpl");
        write_file(dir + "/camera.ini", c.text);
        write_file(dir + "/exposure.ini", c.text);
        std::string out = run_in(dir, kinit1);
        EXPECT_EQ(out, kBanners + echoes("Cameraini", 0, c.entries) + echoes("expini", 0, c.entries));
        EXPECT_EQ(caminicnt, static_cast<int>(c.entries.size()));
        EXPECT_EQ(expinicnt, static_cast<int>(c.entries.size()));
        // The vectors may be longer than the number of entries loaded; caminicnt and expinicnt say
        // how many are valid. The size check is an ASSERT because the loop below indexes up to
        // that count.
        ASSERT_GE(cameraini.size(), c.entries.size());
        ASSERT_GE(exposure.size(), c.entries.size());
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            EXPECT_EQ(cameraini[k], c.entries[k]);
            EXPECT_EQ(exposure[k], c.entries[k]);
        }
    }
}

TEST_F(ObservingConfig, EveryPassReplacesBothTemplatesAndCountsFromZero) {
    std::string dir = make_temp_dir("pass");
    write_file(dir + "/camera.ini", "SETUP A\nSETUP B\n");
    write_file(dir + "/exposure.ini", "EXPOSE 30");
    run_in(dir, kinit1);
    // Runs both loaders after a first pass, so each one finds templates already loaded. Appending
    // instead of replacing would show as a first echo count of 3 for the camera and as a final
    // caminicnt of 6.
    for (int (*loader)() : {kinit_mosaic, kinit1}) {
        std::string again = run_in(dir, loader);
        ASSERT_GE(again.size(), kBanners.size());
        const std::size_t at = again.find("Cameraini");
        ASSERT_NE(at, std::string::npos);
        // Compares everything from the first template line to the end of the output, so a repeated
        // or leftover echo line fails too.
        EXPECT_EQ(again.substr(at),
                  echoes("Cameraini", 0, {"SETUP A\n", "SETUP B\n", ""}) + echoes("expini", 0, {"EXPOSE 30"}));
        EXPECT_EQ(caminicnt, 3);
        EXPECT_EQ(expinicnt, 1);
        // Only the first three elements are compared, because the vector may be longer than
        // caminicnt.
        EXPECT_EQ(std::vector<std::string>(cameraini.begin(), cameraini.begin() + 3),
                  (std::vector<std::string>{"SETUP A\n", "SETUP B\n", ""}));
        EXPECT_EQ(exposure[0], "EXPOSE 30");
    }
    // A pass whose template files have gone sends no template line at all.
    std::filesystem::remove(dir + "/camera.ini");
    std::filesystem::remove(dir + "/exposure.ini");
    // Only the counts are checked after this pass, as they decide how many template lines are in
    // force.
    run_in(dir, kinit1);
    EXPECT_EQ(caminicnt, 0);
    EXPECT_EQ(expinicnt, 0);
}

// Values an earlier limits.ini could have left.
void set_earlier_limits() {
    // Each value differs from the one used without limits.ini, for example 3.0 against 24 for
    // emaxra, so a limit that was not replaced shows up.
    eminra = 1.5;
    emaxra = 3.0;
    emindec = 10.0;
    emaxdec = 20.0;
    eminmag = 4.0;
    emaxalt = 45.0;
    eclass = "G";
    erangecnt = 1;
    eminalt = {10.0};
    eazstart = {0.0};
    eazend = {90.0};
}

TEST_F(ObservingConfig, WithoutLimitsFileEverythingIsOpenAndStandardErrorSaysSo) {
    std::string dir = make_temp_dir("none");
    set_earlier_limits();
    // Planted geometry: there is no mosaic.ini in this directory, so the mosaic pass further down
    // must leave both values alone.
    mosaic_ra = 0.25;
    mosaic_ranum = 3;
    // Standard output must hold the banners and nothing more; the notice about the missing file
    // belongs on standard error, which is checked separately.
    EXPECT_EQ(run_in(dir, kinit1), kBanners);
    EXPECT_EQ((std::vector<double>{eminra, emaxra, emindec, emaxdec, eminmag, emaxalt}),
              (std::vector<double>{0, 24, -90, 90, 20, 90}));
    EXPECT_EQ(eclass, "");
    EXPECT_EQ(erangecnt, 0);
    EXPECT_EQ(caminicnt, 0);
    EXPECT_EQ(expinicnt, 0);
    // The load above has already opened the limits, so the earlier values are put back to give the
    // second run the same start.
    set_earlier_limits();
    const std::string err = stderr_of(dir, kinit1);
    EXPECT_EQ(
        err,
        "kestu: limits.ini not found: using every right ascension and declination, magnitudes to 20, every class, "
        "altitudes from 0 to 90 degrees and no azimuth ranges\n");
    // The mosaic: its fixed filters, no ranges and no maximum short of the zenith; the
    // geometry stays.
    set_earlier_limits();
    EXPECT_EQ(run_in(dir, kinit_mosaic), kBanners);
    EXPECT_EQ((std::vector<double>{eminra, emaxra, emindec, emaxdec, eminmag, emaxalt}),
              (std::vector<double>{0, 24, -90, 90, 20, 90}));
    EXPECT_EQ(eclass, "S");
    EXPECT_EQ(erangecnt, 0);
    EXPECT_EQ(mosaic_ra, 0.25);
    EXPECT_EQ(mosaic_ranum, 3);
    EXPECT_EQ(stderr_of(dir, kinit_mosaic),
              "kestu: limits.ini not found: using altitudes from 0 to 90 degrees and no azimuth ranges\n");
    // With the file present nothing is written to standard error.
    write_file(dir + "/limits.ini", "0\n24\n-90\n90\n9\n80\n\n0\n");
    // The blank seventh line is an empty class and the 0 is the range count, so this file is
    // complete and neither loader has anything to report.
    EXPECT_EQ(stderr_of(dir, kinit1), "");
    EXPECT_EQ(stderr_of(dir, kinit_mosaic), "");
}

TEST_F(ObservingConfig, LimitsFileFillsEveryLimitAndEveryRangeSilently) {
    std::string dir = make_temp_dir("limits");
    std::string text = "3\n14.5\n-20\n65\n11.5\n75\nGX\n";
    const int n = 150;  // more ranges than a small fixed table would hold
    text += std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i)
        text += std::to_string(10 + i % 7) + " " + std::to_string(i) + " " + std::to_string(i + 0.5) + "\n";
    write_file(dir + "/limits.ini", text);
    EXPECT_EQ(run_in(dir, kinit1), kBanners);
    EXPECT_EQ(eminra, 3.0);
    EXPECT_EQ(emaxra, 14.5);
    EXPECT_EQ(emindec, -20.0);
    EXPECT_EQ(emaxdec, 65.0);
    EXPECT_EQ(eminmag, 11.5);
    EXPECT_EQ(emaxalt, 75.0);
    EXPECT_EQ(eclass, "GX");
    ASSERT_EQ(erangecnt, n);
    ASSERT_GE(eminalt.size(), static_cast<std::size_t>(n));
    // Each range line holds a minimum altitude, a start azimuth and an end azimuth. For i = 149
    // that is 12, 149 and 149.5, since 149 % 7 is 2. Halves are exact in binary, so the values can
    // be compared with EXPECT_EQ after passing through text.
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(eminalt[i], 10 + i % 7) << i;
        EXPECT_EQ(eazstart[i], i) << i;
        EXPECT_EQ(eazend[i], i + 0.5) << i;
    }
}

TEST_F(ObservingConfig, LimitsLinesInLayoutOrder) {
    std::string dir = make_temp_dir("order");
    // The numbers 1 to 6 tie each line to its variable, so two swapped reads would show. The class
    // line has a second word to show that only the first is taken.
    write_file(dir + "/limits.ini", "1\n2\n3\n4\n5\n6\nclassword trailing\n0\n99 99 99\n");
    run_in(dir, kinit1);
    EXPECT_EQ((std::vector<double>{eminra, emaxra, emindec, emaxdec, eminmag, emaxalt}),
              (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(eclass, "classword");
    EXPECT_EQ(erangecnt, 0);  // a count of 0 reads no range line
    // The vector may be empty, so its size is tested before its first element. The value 99 would
    // mean that the line after the count had been read as a range.
    EXPECT_TRUE(eminalt.empty() || eminalt[0] != 99.0);
}

// The file is read line by line and each value is stored only if its line exists. With three
// lines, eminra, emaxra and emindec become 5, 7 and -30, while emaxdec keeps -4 and the rest keep
// their old values too.
TEST_F(ObservingConfig, ShortLimitsFileLeavesTheMissingValuesAsTheyWere) {
    struct Case {
        const char* what;
        std::string text;
        int lines_present;  // of the eight fixed lines
        int ranges_present;
    };
    const std::vector<Case> cases = {
        {"three lines", "5\n7\n-30\n", 3, 0},
        {"up to the class", "5\n7\n-30\n40\n9\n70\nS\n", 7, 0},
        {"count says three ranges, one present", "5\n7\n-30\n40\n9\n70\nS\n3\n25 0 180\n", 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_observing_state();
        // Values left by an earlier load.
        eminra = -1;
        emaxra = -2;
        emindec = -3;
        emaxdec = -4;
        eminmag = -5;
        emaxalt = -6;
        eclass = "old";
        erangecnt = 2;
        eminalt = {11, 12};
        eazstart = {21, 22};
        eazend = {31, 32};
        std::string dir = make_temp_dir("short");
        write_file(dir + "/limits.ini", c.text);
        run_in(dir, kinit1);
        const double now[6] = {eminra, emaxra, emindec, emaxdec, eminmag, emaxalt};
        const double file[6] = {5, 7, -30, 40, 9, 70};
        const double before[6] = {-1, -2, -3, -4, -5, -6};
        // The six numeric limits stand in file order, so index k is also the line number counted
        // from 0, and k < lines_present tells whether the file supplied it.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(now[k], k < c.lines_present ? file[k] : before[k]) << k;
        EXPECT_EQ(eclass, c.lines_present >= 7 ? "S" : "old");
        // The count is taken from its line even when range lines are missing. In the last case
        // erangecnt is 3 while the vectors hold 2 elements, so code that walks the ranges must not
        // index by erangecnt alone.
        EXPECT_EQ(erangecnt, c.lines_present >= 8 ? 3 : 2);
        ASSERT_GE(eminalt.size(), 2u);
        // The three vectors are parallel: element i of each belongs to the same range, so they
        // must keep equal lengths.
        EXPECT_EQ(eazstart.size(), eminalt.size());
        EXPECT_EQ(eazend.size(), eminalt.size());
        if (c.ranges_present == 1) {
            EXPECT_EQ(eminalt[0], 25);
            EXPECT_EQ(eazend[0], 180);
            EXPECT_EQ(eminalt[1], 12);  // its line is missing: kept
            EXPECT_EQ(eazstart[1], 22);
            // No room is made for a range never given: only the lines read take memory,
            // and the gate tests only the ranges that exist.
            EXPECT_EQ(eminalt.size(), 2u);
        } else {
            EXPECT_EQ(eminalt[0], 11);
            EXPECT_EQ(eminalt[1], 12);
        }
    }
}

TEST_F(ObservingConfig, MosaicLoaderSetsFixedFiltersTakesTheHorizonFromLimitsAndEchoesTheGeometry) {
    std::string dir = make_temp_dir("mosaic");
    write_file(dir + "/mosaic.ini", "30\n12.5\n2\n1\n");
    // The observer's filters are not the mosaic's; the maximum altitude and the ranges are.
    write_file(dir + "/limits.ini", "3\n14\n-20\n65\n9\n75\nGX\n2\n15 100 200\n25 200 300\n");
    // An earlier range that spans every azimuth is planted here. The vector comparisons at the end
    // demand exactly the two ranges from the file, so it must not survive.
    erangecnt = 1;
    eminalt = {5};
    eazstart = {0};
    eazend = {360};
    eclass = "GX";
    std::string out = run_in(dir, kinit_mosaic);
    const double ra = 30.0 * PI / 10800.0, dec = 12.5 * PI / 10800.0;  // arcminutes to radians
    EXPECT_NEAR(mosaic_ra, ra, 1e-17);
    EXPECT_NEAR(mosaic_dec, dec, 1e-17);
    EXPECT_EQ(mosaic_ranum, 2);
    EXPECT_EQ(mosaic_decnum, 1);
    char summary[200];
    // The summary shows the converted radians, not the arcminutes of the file: 30 becomes 30 * PI
    // / 10800, or 0.008727 to six decimals.
    std::snprintf(summary, sizeof summary, "mosaic_ra = %lf, mosaic_dec = %lf, mosaic_ranum=%d, mosaic_decnum = %d\n",
                  ra, dec, 2, 1);
    EXPECT_EQ(out, kBanners + "S = <30\n>\nS = <12.5\n>\nS = <2\n>\nS = <1\n>\n" + summary);
    EXPECT_NE(out.find("mosaic_ra = 0.008727, "), std::string::npos);
    // Only the last number, 75, comes from limits.ini. The other five are the mosaic's own,
    // although the file gives 3, 14, -20, 65 and 9 for them.
    EXPECT_EQ((std::vector<double>{eminra, emaxra, emindec, emaxdec, eminmag, emaxalt}),
              (std::vector<double>{0, 24, -90, 90, 20, 75}));
    EXPECT_EQ(eclass, "S");
    ASSERT_EQ(erangecnt, 2);
    EXPECT_EQ(eminalt, (std::vector<double>{15, 25}));
    EXPECT_EQ(eazstart, (std::vector<double>{100, 200}));
    EXPECT_EQ(eazend, (std::vector<double>{200, 300}));
    // A limits.ini without its maximum-altitude line leaves the mosaic's 90 degrees.
    emaxalt = 30;
    write_file(dir + "/limits.ini", "3\n14\n-20\n");
    run_in(dir, kinit_mosaic);
    // The 30 set just before must not survive. This differs from kinit1, which keeps the earlier
    // value when a line is missing: the mosaic loader sets its fixed values first and lets the
    // file override them.
    EXPECT_EQ(emaxalt, 90);
    EXPECT_EQ(eminmag, 20);
}

TEST_F(ObservingConfig, ShortMosaicFileEchoesOnlyItsLinesAndKeepsTheRest) {
    std::string dir = make_temp_dir("mshort");
    // The file stops after the second of its four lines, and that line has no line end, so its
    // echo closes on the same line as "S = <20>".
    write_file(dir + "/mosaic.ini", "60\n20");
    mosaic_ranum = 4;
    mosaic_decnum = 5;
    std::string out = run_in(dir, kinit_mosaic);
    // Cuts out the text between the banners and the summary line, which must hold one echo for
    // each line present and none for the two missing counts.
    EXPECT_EQ(out.substr(kBanners.size(), out.find("mosaic_ra =") - kBanners.size()), "S = <60\n>\nS = <20>\n");
    EXPECT_EQ(mosaic_ranum, 4);
    EXPECT_EQ(mosaic_decnum, 5);
    EXPECT_NEAR(mosaic_ra, 60.0 * PI / 10800.0, 1e-17);
    EXPECT_NEAR(mosaic_dec, 20.0 * PI / 10800.0, 1e-17);
}

}  // namespace
