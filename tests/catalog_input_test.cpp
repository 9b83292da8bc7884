// Catalogues that are not as neat as the examples: a NUL byte inside a record, a path that
// is a directory, and a file replaced behind the reader's back with the same size and
// modification time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "common/state.h"
#include "observe/observe.h"
#include "observe_fixture.h"
#include "support/catalogue_folder.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class CatalogInput : public CatalogueFolder {
protected:
    CatalogInput() : CatalogueFolder("catin") {}
    void SetUp() override { open_filters(); }
    // The state at the start of a run, with filters that let every star through.
    static void open_filters() {
        reset_observing_state();
        open_limits();
        eclass = std::string("S");  // from a literal, GCC 12 warns of an overlap that cannot be
    }
};

TEST_F(CatalogInput, LineWithANulByteIsSkippedAndTheNextStarKeepsItsName) {
    const std::string sirius = std::string("Sir") + '\0' + "ius x S 6 45 8.9 -16 42 58 y -1.46\n";
    const std::string procyon = "Procyon x S 7 39 18.1 5 13 30 y 0.34\n";
    // Records after the last one read keep the end marker out of reach whatever happens.
    starnam = file("nul.cat", sirius + procyon + "Nul x S 7 0 0 5 0 0 y 1" + '\0' + "\n" +
                                  "Vega x S 18 36 56 38 47 1 y 0.03\nDeneb x S 20 41 26 45 16 49 y 1.25\n-\n");
    EXPECT_EQ(next_star(), ";  SKIPPED unreadable catalogue record 1: the line holds a NUL byte\n");
    EXPECT_EQ(eskip, 1);
    EXPECT_EQ(next_star(), header(procyon, "Procyon"));
    EXPECT_EQ(fstar.objname, "Procyon");
    EXPECT_EQ(next_star(), ";  SKIPPED unreadable catalogue record 3: the line holds a NUL byte\n");
}

// The numbers of a record are decimal: a C hexadecimal float, an infinity or NaN makes
// the record unreadable, and the next record is read as usual.
TEST_F(CatalogInput, NumbersThatAreNotDecimalMakeTheRecordUnreadable) {
    // Each with the start of its reason: the word at fault and what it holds.
    const struct {
        const char* record;
        const char* reason;
    } records[] = {
        {"Hex x S 0x6 45 8.9 -16 42 58 y -1.46\n", "word 4: right ascension \"0x6\": the character 'x': expected"},
        {"Point x S 6 45 0x8.E -16 42 58 y -1.46\n",
         "word 4: right ascension \"6 45 0x8.E\": the character 'x': expected"},
        {"Inf x S 6 45 8.9 -16 42 58 y inf\n", "word 11 \"inf\": expected the magnitude, a decimal number"},
        {"NaN x S 6 nan 8.9 -16 42 58 y -1.46\n", "word 4: right ascension \"6 nan 8.9\": the character 'n'"},
        {"Over x S 6 45 8.9 -16 42 1e999 y -1.46\n", "word 7: declination \"-16 42 1e999\": the character 'e'"},
    };
    const std::string procyon = "Procyon x S 7 39 18.1 5 13 30 y 0.34\n";
    for (const auto& r : records) {
        SCOPED_TRACE(r.record);
        open_filters();
        starnam = file("decimal.cat", std::string(r.record) + procyon + "-\n");
        const std::string skipped = next_star();
        EXPECT_EQ(skipped.rfind(";  SKIPPED unreadable catalogue record 1: " + std::string(r.reason), 0), 0u)
            << skipped;
        EXPECT_EQ(skipped.find('\n'), skipped.size() - 1) << skipped;
        EXPECT_EQ(next_star(), header(procyon, "Procyon"));
        close_catalogues();
    }
    // Exponents and signs are decimal.
    open_filters();
    const std::string vega = "Vega x S 1.8e1 +36 5.6e1 +38 47 1 y 3e-2\n";
    starnam = file("exponent.cat", vega + "-\n");
    EXPECT_EQ(next_star(), header(vega, "Vega"));
    EXPECT_NEAR(fstar.ra_rad, (18 + 36 / 60.0 + 56 / 3600.0) * M_PI / 12, 1e-12);
    EXPECT_EQ(fstar.vmag, 0.03);
    close_catalogues();
}

TEST_F(CatalogInput, OrbitRecordWithANulByteIsRefused) {
    orbnam = file("orbit.cat", std::string("2451545.0 1 2 3 1.5 0\n0.1 10 2451545 9 1 Bo") + '\0' + "dy\n-\n");
    int r = 0;
    with_stdin("\n", [&] { capture_stdout([&] { r = getorbit(&forbit); }); });
    EXPECT_EQ(r, -1);
}

TEST_F(CatalogInput, CatalogueRewrittenInPlaceWithTheSameSizeAndTimeIsReadAgain) {
    const std::string a =
        "A1 x S 1 0 0 0 0 0 y 5\nA2 x S 1 0 0 0 0 0 y 5\nA3 x S 1 0 0 0 0 0 y 5\nA4 x S 1 0 0 0 0 0 y 5\n";
    const std::string b =
        "B1 x S 1 0 0 0 0 0 y 5\nB2 x S 1 0 0 0 0 0 y 5 \nB3 x S 1 0 0 0 0 0 y 5\nB4 x S 1 0 0 0 0 0 y5\n";
    ASSERT_EQ(a.size(), b.size());
    const std::string path = file("c.cat", a);
    starnam = path;
    next_star();
    next_star();
    EXPECT_EQ(fstar.objname, "A2");
    // What cp -p leaves: the same file, new contents of the same size, the old
    // modification time. Only the change time tells (after a pause that no clock tick
    // can hide).
    const auto t = fs::last_write_time(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    fs::last_write_time(path, t);
    EXPECT_EQ(next_star(), header("B3 x S 1 0 0 0 0 0 y 5\n", "B3"));
}

TEST_F(CatalogInput, CatalogueReplacedByAnotherFileWithTheSameSizeAndTimeIsReadAgain) {
    const std::string a =
        "A1 x S 1 0 0 0 0 0 y 5\nA2 x S 1 0 0 0 0 0 y 5\nA3 x S 1 0 0 0 0 0 y 5\nA4 x S 1 0 0 0 0 0 y 5\n";
    const std::string b =
        "B1 x S 1 0 0 0 0 0 y 5\nB2 x S 1 0 0 0 0 0 y 5 \nB3 x S 1 0 0 0 0 0 y 5\nB4 x S 1 0 0 0 0 0 y5\n";
    const std::string path = file("c.cat", a);
    starnam = path;
    next_star();
    next_star();
    EXPECT_EQ(fstar.objname, "A2");
    // What rsync -t leaves: another file renamed over the name, with the old size and
    // modification time.
    const auto t = fs::last_write_time(path);
    const std::string other = file("c.cat.new", b);
    fs::last_write_time(other, t);
    fs::rename(other, path);
    EXPECT_EQ(next_star(), header("B3 x S 1 0 0 0 0 0 y 5\n", "B3"));
}

TEST(CatalogInputDialogue, CataloguePathThatIsADirectoryCannotBeOpened) {
    const std::string dir = make_temp_dir("catdir");
    fs::create_directory(dir + "/stars.cat");
    ShellResult r = run_shell("\"$KESTU\"", "\n\n\n\n\n\n\n\n88\nstars.cat\n", dir);
    EXPECT_EQ(r.status, 0);
    // The camera lines opened the port: the script closes it before the next enquiry.
    EXPECT_NE(
        r.out.find("Can't find file stars.cat\nclosecommport:\n\nOperator error.\nEnter starting date of tabulation\n"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("cannot open catalogue stars.cat"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// A catalogue that can be read only once (a FIFO fed by another process) reaches the script
// whole: every record is read once, in order, from a single open.
TEST(CatalogInputDialogue, CatalogueReadFromAFifoLosesNoRecord) {
    const std::string dir = make_temp_dir("catfifo");
    std::string cat;
    for (int i = 1; i <= 27; ++i)
        cat += "Polaris" + std::to_string(i) + " HR424 SF7 02 31 49.09 +89 15 50.8 UMi 1.98\n";
    write_file(dir + "/feed.cat", cat + "-\n");
    write_file(dir + "/limits.ini", "0\n24\n-90\n90\n20\n90\n\n0\n");
    write_file(dir + "/kestu.ini", "5.7133\n43.9317\n650\n10\n935\n2\n69.2\n");
    // Slots of 8.6 s at 21h UT: Polaris stays up for all of them.
    const ShellResult r = run_shell("mkfifo stars.cat && (cat feed.cat > stars.cat &) && timeout 60 \"$KESTU\"",
                                    "2024\n3\n15\n21\n0\n0\n0.0001\n40\n88\nstars.cat\n", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    int names = 0;
    for (const std::string& l : lines_of(r.out)) names += l.rfind("setfilename:Polaris", 0) == 0;
    EXPECT_EQ(names, 27) << r.out;
    EXPECT_NE(r.out.find("setfilename:Polaris27\n"), std::string::npos);
}

}  // namespace
