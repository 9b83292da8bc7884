// kestu-import and its readers: CSV records (quotes, doubled quotes, separators and line
// ends inside quotes), the words made safe, the classes of the planners' object types,
// the target lists of Telescopius and Target Scheduler with the reasons for rows that make
// no line, the program on the fixtures of both planners, and its lines read back by the
// star catalogue's own reader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/display.h"
#include "common/state.h"
#include "import/csv_records.h"
#include "import/target_list.h"
#include "observe/observe.h"
#include "observe_fixture.h"
#include "support/test_support.h"

namespace {

// Drops the line numbers so that a whole parse can be compared at once; the test checks the
// numbers separately.
std::vector<std::vector<std::string>> fields_of(const std::vector<CsvRecord>& records) {
    std::vector<std::vector<std::string>> out;
    for (const CsvRecord& r : records) out.push_back(r.fields);
    return out;
}

TEST(Import, CsvFieldsQuotesAndLineEnds) {
    using F = std::vector<std::vector<std::string>>;
    // `lines` holds one entry per record: the line, counted from 1, on which that record starts.
    struct Case {
        const char* text;
        F fields;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"a,b,c\n1,2,3\n", F{{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
        {"a,b\r\n1,2\r\n", F{{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"a,b\r1,2", F{{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"\xEF\xBB\xBF"
         "a,b\n",
         F{{"a", "b"}},
         {1}},
        {"\"+22\xC2\xB0 01' 00\"\"\",x\n", F{{"+22\xC2\xB0 01' 00\"", "x"}}, {1}},
        {"\"NGC 224, UGC 454\",y\n", F{{"NGC 224, UGC 454", "y"}}, {1}},
        {"\"two\nlines\",z\nnext,row\n", F{{"two\nlines", "z"}, {"next", "row"}}, {1, 3}},
        {"\"cr lf\r\ninside\",z\r\n", F{{"cr lf\ninside", "z"}}, {1}},
        {"a,,c,\n", F{{"a", "", "c", ""}}, {1}},
        {"a,b\n\n\n1,2\n", F{{"a", "b"}, {"1", "2"}}, {1, 4}},
        {" a , b \n", F{{" a ", " b "}}, {1}},
        {"  \"q\" ,b\n", F{{"q ", "b"}}, {1}},
        {"00h 42' 44\",41\xC2\xBA 16' 09\"\n", F{{"00h 42' 44\"", "41\xC2\xBA 16' 09\""}}, {1}},
        {"\"\"\"quoted\"\"\"\n", F{{"\"quoted\""}}, {1}},
        {",\n", F{{"", ""}}, {1}},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that the emptiness check below concerns this text alone.
        std::vector<CsvProblem> problems;
        const std::vector<CsvRecord> r = csv_records(c.text, ',', problems);
        EXPECT_EQ(fields_of(r), c.fields) << c.text;
        std::vector<int> lines;
        for (const CsvRecord& x : r) lines.push_back(x.line);
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_TRUE(problems.empty()) << c.text;
    }
    // A quote left open runs to the end of the text, and is reported on its line.
    std::vector<CsvProblem> problems;
    const std::vector<CsvRecord> r = csv_records("a,b\n1,\"open\n2,3\n", ',', problems);
    // The size must be an ASSERT: after a failed EXPECT the test would go on to index an empty
    // vector.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].fields, (std::vector<std::string>{"1", "open\n2,3\n"}));
}

TEST(Import, CsvSeparatorFromTheFirstLine) {
    // Separators inside quotes do not count, so "a;b;c",d gives a comma. In the fifth case the
    // first line has two semicolons against one comma, and the five commas of the second line have
    // no say. A line without a separator, or no text at all, falls back to the comma.
    const std::pair<const char*, char> cases[] = {
        {"Type,Name,Ra,Dec\n", ','},
        {"Type;Name;Ra;Dec\n", ';'},
        {"Type\tName\tRa\tDec\n", '\t'},
        {"\"a;b;c\",d\n", ','},
        {"a;b,c;d\n1,2,3,4,5,6\n", ';'},
        {"", ','},
        {"\xEF\xBB\xBF"
         "a;b\n",
         ';'},
        {"Name\n", ','},
    };
    for (const auto& [text, sep] : cases) EXPECT_EQ(csv_separator(text), sep) << text;
}

TEST(Import, SafeWords) {
    // A run of blanks gives one underscore, and nothing is left of them at either end, so " / "
    // comes out empty. A word that would begin with a dash gets an underscore in front. The
    // no-break space (C2 A0) counts as a blank, while the typographic apostrophe (E2 80 99) is
    // kept. An already safe word must come back unchanged. The literal after \xA0 is split because
    // the escape would otherwise swallow the digits 434.
    const std::pair<const char*, const char*> cases[] = {
        {"M 31", "M_31"},
        {"M1 Crab Nebula", "M1_Crab_Nebula"},
        {"NGC 869/884", "NGC_869_884"},
        {"  Sh2-155  ", "Sh2-155"},
        {"a  \t b", "a_b"},
        {"C/2023 A3", "C_2023_A3"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"IC\xC2\xA0"
         "434",
         "IC_434"},
        {"Bode\xE2\x80\x99s Galaxy", "Bode\xE2\x80\x99s_Galaxy"},
        {"-Dash", "_-Dash"},
        {"/-x", "_-x"},
        {"M_31", "M_31"},
        {"a\nb", "a_b"},
        {"", ""},
        {" / ", ""},
    };
    for (const auto& [text, word] : cases) EXPECT_EQ(safe_word(text), word) << text;
}

TEST(Import, ClassesOfTheObjectTypes) {
    // Several types contain the words of a more general one, so the order in which the classifier
    // tries them matters: "Galaxy Cluster" must not end as CL, nor "open cluster + nebula" as NB.
    // Letter case and outer blanks are ignored, and an unknown or blank type gives X.
    const std::pair<const char*, const char*> cases[] = {
        {"Galaxy", "GX"},
        {"Spiral Galaxy", "GX"},
        {"Galaxy Cluster", "GX"},
        {"Open Cluster", "OC"},
        {"open cluster + nebula", "OC"},
        {"Globular Cluster", "GC"},
        {"Planetary Nebula", "PN"},
        {"Emission Nebula", "EN"},
        {"HII Region", "EN"},
        {"H II region", "EN"},
        {"Reflection Nebula", "RN"},
        {"Dark Nebula", "DN"},
        {"Supernova Remnant", "NR"},
        {"SNR", "NR"},
        {"Nebula", "NB"},
        {"Cluster", "CL"},
        {"Star Cluster", "CL"},
        {"Asterism", "CL"},
        {"Double Star", "SD"},
        {"Multiple Star", "SD"},
        {"Star", "S"},
        {"Variable Star", "S"},
        {"  STAR ", "S"},
        {"Quasar", "X"},
        {"", "X"},
    };
    for (const auto& [type, cls] : cases) EXPECT_EQ(catalogue_class(type), cls) << type;
    // Only the stars' classes hold an S (the mosaic's centres).
    for (const auto& [type, cls] : cases)
        EXPECT_EQ(std::string(cls).find('S') != std::string::npos, std::string(cls) == "S" || std::string(cls) == "SD")
            << type;
}

TEST(Import, TelescopiusColumnsAndWhatIsFilledIn) {
    TargetList list;
    // Older exports name the place columns without (J2000); names in any case, any order.
    const std::string csv =
        "magnitude,DECLINATION,right ascension,Type,catalogue entry,Familiar Name,Constellation,Alternative Entries\n"
        "8.4 (B),+22 00 52,05h 34' 32\",Supernova Remnant,M 1,Crab Nebula,Tau,\"NGC 1952, Sh2-244\"\n"
        "-,-05d 23m 28s,05:35:17.3,Emission Nebula,,Orion Nebula,Ori,\n"
        ",+41 16 09,0.7123h,Galaxy,,,,\"NGC 224, UGC 454\"\n"
        ",-90d,00 00 00,Star,Sigma Oct,,,\n";
    ASSERT_TRUE(read_target_list(csv, list));
    EXPECT_EQ(list.form, TargetListForm::telescopius);
    // The first name is the catalogue entry, else the familiar name, else the first alternative
    // entry. In the first row the alternative NGC 1952 goes before the familiar name as second
    // name; in the third row it has already served as the first, so a "-" stands there. Decimal
    // hours are split up: 0.7123h is 42.738 minutes, hence 00 42 44.28. "8.4 (B)" keeps just its
    // number.
    const std::vector<std::string> expected = {
        "M_1 NGC_1952 NR 05 34 32.00 +22 00 52.0 Tau 8.4",
        "Orion_Nebula - EN 05 35 17.30 -05 23 28.0 Ori 0",
        "NGC_224 - GX 00 42 44.28 +41 16 09.0 - 0",
        "Sigma_Oct - S 00 00 00.00 -90 00 00.0 - 0",
    };
    EXPECT_EQ(list.lines, expected);
    ASSERT_EQ(list.notes.size(), 1u);
    // The "-" of the second row and the blanks of the third and fourth make three. They are
    // gathered into one note rather than reported as problems, so the read still succeeds.
    EXPECT_EQ(list.notes[0], "3 targets without a magnitude written with magnitude 0, which no magnitude limit drops");
}

TEST(Import, TargetSchedulerColumnsInAnyCase) {
    TargetList list;
    // These columns offer no second name, constellation or magnitude, so the line gets "-", "-"
    // and 0. Rotation and ROI do not appear in it.
    ASSERT_TRUE(read_target_list(
        "TYPE;name;RA;dec;Rotation;ROI\r\nGalaxy;M 81;9h 55m 33s;+69\xC2\xB0 03' 55\";0;100\r\n", list));
    EXPECT_EQ(list.form, TargetListForm::target_scheduler);
    EXPECT_EQ(list.lines, std::vector<std::string>{"M_81 - GX 09 55 33.00 +69 03 55.0 - 0"});
}

// Rows that make no line are named by the line they start on; the other rows still make
// theirs, and the list is not read in full.
TEST(Import, RowsThatMakeNoLineAreReportedWithTheirLines) {
    const std::string csv =
        "Type,Name,Ra,Dec,Rotation,ROI\n"                       // 1
        "Galaxy,M 81,9h 55m 33s,+69 03 55,0,100\n"              // 2
        "Galaxy,\"M 82\nCigar\",25h 55m 52s,+69 40 47,0,100\n"  // 3-4
        "Galaxy,M 101,14h 03m 12s,+54 20 56 N,0,100\n"          // 5
        "\n"                                                    // 6
        "Galaxy,,14h 03m 12s,+54 20 56,0,100\n"                 // 7
        ",,,,,\n"                                               // 8: no text, skipped
        "Galaxy,M 51\n"                                         // 9: short row
        "Galaxy,M 63,13h 15m 49s,+42 01 45,0,100\n";            // 10
    TargetList list;
    // False means that at least one row failed, not that nothing was read: a caller finds the good
    // rows in `lines` all the same.
    EXPECT_FALSE(read_target_list(csv, list));
    EXPECT_EQ(list.lines, (std::vector<std::string>{"M_81 - GX 09 55 33.00 +69 03 55.0 - 0",
                                                    "M_63 - GX 13 15 49.00 +42 01 45.0 - 0"}));
    ASSERT_EQ(list.problems.size(), 4u);
    EXPECT_EQ(list.problems[0].line, 3);
    // The name is given as its safe word, in which the line end inside "M 82\nCigar" has become an
    // underscore, while the coordinate is quoted as it was written.
    EXPECT_EQ(list.problems[0].why, "M_82_Cigar: right ascension \"25h 55m 52s\": the hours, 25, are not below 24");
    EXPECT_EQ(list.problems[1].line, 5);
    EXPECT_NE(list.problems[1].why.find("M_101: declination \"+54 20 56 N\": the character 'N'"), std::string::npos)
        << list.problems[1].why;
    EXPECT_EQ(list.problems[2].line, 7);
    EXPECT_EQ(list.problems[2].why, "no name: the Name is blank");
    EXPECT_EQ(list.problems[3].line, 9);
    // Fields missing at the end of a short row are treated as blank. This row lacks its
    // declination as well, but a row is reported once, for the first fault met, which keeps the
    // count at four.
    EXPECT_NE(list.problems[3].why.find("M_51: right ascension \"\": nothing is written"), std::string::npos)
        << list.problems[3].why;
}

TEST(Import, FilesThatAreNoTargetList) {
    // `says` is a fragment that at least one of the reported problems must contain.
    struct Case {
        const char* csv;
        const char* says;
    };
    // A header has to be recognised before a missing column can be named: the fourth case passes
    // as Telescopius's without its right ascension, while a Target Scheduler header without Dec is
    // taken for neither planner's. A magnitude that is a word is a problem, unlike a blank one,
    // which just earns a note.
    const Case cases[] = {
        {"", "the file holds no line of column names"},
        {"\n\n", "the file holds no line of column names"},
        {"Object,RA,Decl\nM 31,00 42 44,+41 16 09\n", "neither Telescopius's"},
        {"Catalogue Entry,Familiar Name,Declination (J2000)\nM 31,,+41 16 09\n",
         "the column of the right ascension is missing"},
        {"Type,Name,Ra,Rotation\nGalaxy,M 31,00 42 44,0\n", "neither Telescopius's"},
        {"Catalogue Entry,Right Ascension (J2000),Declination (J2000),Magnitude\nM 31,00 42 44,+41 16 09,bright\n",
         "M_31: the magnitude \"bright\" is not a decimal number"},
        {"Type,Name,Ra,Dec\nGalaxy,\"M 31,00 42 44,+41 16 09\n", "a quoted field opened on this line is not closed"},
    };
    for (const Case& c : cases) {
        TargetList list;
        EXPECT_FALSE(read_target_list(c.csv, list)) << c.csv;
        // Must stop the test when empty, since the failure message below reads problems[0].
        ASSERT_FALSE(list.problems.empty()) << c.csv;
        bool found = false;
        for (const TargetListProblem& p : list.problems) found = found || p.why.find(c.says) != std::string::npos;
        EXPECT_TRUE(found) << c.csv << ": " << list.problems[0].why;
    }
}

// Only the program's path is quoted here. The arguments go to the shell as they are, which lets a
// caller pass several of them or a redirection, but a file path must bring its own quotes.
std::string import_command(const std::string& args) { return std::string("'") + KESTU_IMPORT_BIN + "' " + args; }

// The program on one fixture of each planner: lines on standard output, the note on
// standard error, status 0.
TEST(ImportProgram, FixturesOfBothPlanners) {
    // `note` is just the part of the message that differs between fixtures; the path before it and
    // the wording after it are added in the comparison.
    struct Case {
        const char* fixture;
        std::vector<std::string> lines;
        const char* note;
    };
    const Case cases[] = {
        {"telescopius_list.csv",
         {"M_31 NGC_224 GX 00 42 44.00 +41 16 09.0 And 3.44", "M_45 Melotte_22 OC 03 46 24.00 +24 06 50.0 Tau 1.6",
          "NGC_7000 Caldwell_20 EN 20 59 17.00 +44 31 44.0 Cyg 4", "IC_434 Barnard_33 DN 05 40 59.00 -02 27 30.0 Ori 0",
          "NGC_869_884 h_Persei OC 02 20 39.00 +57 08 29.0 Per 3.7"},
         "1 target without a magnitude"},
        {"target_scheduler.csv",
         {"M1_Crab_Nebula - NB 05 34 30.00 +22 01 00.0 - 0", "M_81 - GX 09 55 33.00 +69 03 55.0 - 0",
          "M13 - GC 16 41 41.00 +36 27 36.0 - 0", "M_57_Ring - PN 18 53 35.00 +33 01 45.0 - 0",
          "Mintaka - S 05 32 00.40 -00 17 56.7 - 0"},
         "5 targets without a magnitude"},
    };
    for (const Case& c : cases) {
        const std::string path = source_path(std::string("tests/fixtures/") + c.fixture);
        const ShellResult r = run_shell(import_command("'" + path + "'"), "");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(lines_of(r.out), c.lines) << c.fixture;
        // Compares the whole of standard error, so any further message would fail the test.
        EXPECT_EQ(r.err, "kestu-import: " + path + ": " + c.note +
                             " written with magnitude 0, which no magnitude limit drops\n");
        // The same from standard input.
        const ShellResult piped = run_shell(import_command("-"), read_file(path));
        // Only the status and the lines are compared for "-"; the wording of its note is not
        // pinned.
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, r.out);
    }
}

TEST(ImportProgram, ErrorsHelpAndStatus) {
    const std::string dir = make_temp_dir("import");
    // "9h 55m" without seconds is accepted, so the fault reported for M 82 is its declination of
    // 95 degrees.
    write_file(dir + "/bad.csv", "Type,Name,Ra,Dec\nGalaxy,M 81,9h 55m 33s,+69 03 55\nGalaxy,M 82,9h 55m,+95 00 00\n");
    ShellResult r = run_shell(import_command("bad.csv"), "", dir);
    // The good row is still written, so the status alone tells a caller that the list is
    // incomplete.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "M_81 - GX 09 55 33.00 +69 03 55.0 - 0\n");
    EXPECT_NE(
        r.err.find("kestu-import: bad.csv line 3: M_82: declination \"+95 00 00\": the degrees, 95, are above 90\n"),
        std::string::npos)
        << r.err;

    r = run_shell(import_command("missing.csv"), "", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kestu-import: cannot read missing.csv: No such file or directory\n");

    r = run_shell(import_command("."), "", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read .:"), std::string::npos) << r.err;

    // Without an argument the program does not turn to standard input; that has to be asked for
    // with "-".
    for (const char* args : {"", "a.csv b.csv", "--bogus"}) {
        r = run_shell(import_command(args), "", dir);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find("usage: kestu-import FILE"), std::string::npos) << args << ": " << r.err;
    }

    for (const char* args : {"--help", "-h"}) {
        r = run_shell(import_command(args), "", dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the help begins with the usage line.
        EXPECT_EQ(r.out.rfind("Usage: kestu-import FILE", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("Telescopius"), std::string::npos);
        EXPECT_NE(r.out.find("Target Scheduler"), std::string::npos);
    }

    // Output that cannot be written.
    r = run_shell(import_command("'" + source_path("tests/fixtures/target_scheduler.csv") + "' > /dev/full"), "", dir);
    // On Linux /dev/full opens normally and fails each write for lack of space. Output this short
    // may stay in a buffer until it is flushed, so the failure can surface as late as that. Status
    // 2 keeps it apart from the 1 given for faults in the input or arguments.
    EXPECT_EQ(r.status, 2) << r.err;
}

// The lines of both fixtures, as the star catalogue's reader takes them: each is a record
// (not skipped as unreadable), named by its first word, at the place the planner gave.
TEST(ImportProgram, TheCatalogueReaderTakesTheLines) {
    struct Target {
        const char* name;
        double ra_h, dec_deg;
    };
    // The sign is put before the whole result, not the first part: Mintaka's declination is -(0 +
    // 17/60 + 56.7/3600) = -0.29908 degrees, and a minus on its zero degrees would be lost.
    auto hms = [](double a, double b, double c) { return a + b / 60 + c / 3600; };
    // The order must be that of the two fixtures as they are joined below, because the loop at the
    // end takes one record for each target.
    const Target targets[] = {
        {"M_31", hms(0, 42, 44), hms(41, 16, 9)},        {"M_45", hms(3, 46, 24), hms(24, 6, 50)},
        {"NGC_7000", hms(20, 59, 17), hms(44, 31, 44)},  {"IC_434", hms(5, 40, 59), -hms(2, 27, 30)},
        {"NGC_869_884", hms(2, 20, 39), hms(57, 8, 29)}, {"M1_Crab_Nebula", hms(5, 34, 30), hms(22, 1, 0)},
        {"M_81", hms(9, 55, 33), hms(69, 3, 55)},        {"M13", hms(16, 41, 41), hms(36, 27, 36)},
        {"M_57_Ring", hms(18, 53, 35), hms(33, 1, 45)},  {"Mintaka", hms(5, 32, 0.4), -hms(0, 17, 56.7)},
    };
    std::string catalogue;
    for (const char* f : {"telescopius_list.csv", "target_scheduler.csv"}) {
        const ShellResult r =
            run_shell(import_command("'" + source_path(std::string("tests/fixtures/") + f) + "'"), "");
        ASSERT_EQ(r.status, 0) << r.err;
        catalogue += r.out;
    }
    reset_observing_state();
    const std::string dir = make_temp_dir("import-cat");
    // The program writes target lines and nothing else, so the "-" line is added here.
    write_file(dir + "/imported.cat", catalogue + "-\n");
    starnam = dir + "/imported.cat";
    // Bounds wide enough for all ten targets: the full circle in hours, pole to pole in degrees,
    // and a magnitude limit far above the 4 that is the largest in the fixtures.
    eminra = 0;
    emaxra = 24;
    emindec = -90;
    emaxdec = 90;
    eminmag = 30;
    eclass = "";
    for (const Target& t : targets) {
        // Each call goes on to the next record of the same file, so a single dropped line would
        // also put every later name out of step.
        const std::string out = capture_stdout([&] { getstar(&fstar); });
        EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
        EXPECT_EQ(eskip, 0) << t.name;
        EXPECT_EQ(fstar.objname, t.name);
        EXPECT_NE(out.find(std::string("setfilename:") + t.name + "\n"), std::string::npos) << out;
        // 1e-9 radians is about 0.0002", much finer than the 0.01 s (0.15") to which a line gives
        // right ascension. The comparison holds because the fixtures' places need no rounding at
        // that precision.
        EXPECT_NEAR(fstar.ra_rad, t.ra_h * PI / 12, 1e-9) << t.name;
        EXPECT_NEAR(fstar.dec_rad, t.dec_deg * DTR, 1e-9) << t.name;
    }
}

}  // namespace
