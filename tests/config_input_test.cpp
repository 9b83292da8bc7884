// How the program reads its files and replies when they are not as neat as the examples:
// other line ends, a byte-order mark, values that cannot be read or that no site can have,
// files that exist but cannot be read, and counts far beyond the lines given. Each run is a
// whole session of the program in a scratch directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/sample_files.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The checked session of Haute-Provence: every file the program reads, and its script.
const std::string kSession = "tests/golden/ohp-spring";
const std::vector<std::string> kFiles = {"kestu.ini",  "limits.ini", "camera.ini", "exposure.ini",
                                         "mosaic.ini", "stars.cat",  "orbit.cat"};

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Runs kestu in dir with the replies, its output limited to 10 MB and its time to 60 s.
ShellResult kestu_in(const std::string& dir, const std::string& replies) {
    return run_shell("ulimit -f 20000; timeout 60 \"$KESTU\"", replies, dir);
}

TEST(InputFiles, LineEndsAndByteOrderMarkChangeNothing) {
    const std::string replies = read_file(source_path(kSession + "/replies.txt"));
    const std::string expected = read_file(source_path(kSession + "/expected.txt"));
    struct Form {
        const char* what;
        std::string (*apply)(const std::string&);
    };
    const Form forms[] = {
        {"CR LF", [](const std::string& t) { return replace_all(t, "\n", "\r\n"); }},
        {"CR alone", [](const std::string& t) { return replace_all(t, "\n", "\r"); }},
        {"byte-order mark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
        {"byte-order mark and CR LF",
         [](const std::string& t) { return "\xEF\xBB\xBF" + replace_all(t, "\n", "\r\n"); }},
    };
    for (const Form& form : forms) {
        // Each file in turn, then the replies.
        for (std::size_t k = 0; k <= kFiles.size(); ++k) {
            const std::string dir = copy_of_session("ohp-spring", "session");
            std::string input = replies;
            std::string what;
            if (k < kFiles.size()) {
                what = kFiles[k];
                write_file(dir + "/" + what, form.apply(read_file(dir + "/" + what)));
            } else {
                what = "replies";
                input = form.apply(replies);
            }
            SCOPED_TRACE(std::string(form.what) + " in " + what);
            ShellResult r = kestu_in(dir, input);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, expected);
        }
    }
}

// The start-up report of a site file, and what the program says about it.
struct SiteCase {
    const char* what;
    std::string file;
    int status;
    std::vector<std::string> out;  // lines that standard output must hold
    std::vector<std::string> err;  // texts that standard error must hold (none: it is empty)
};

// The text in UTF-16 (little or big end first) or UTF-32, each character of it ASCII.
std::string wide(const std::string& text, int bytes, bool little_end, bool mark) {
    std::string out;
    auto put = [&](unsigned c) {
        for (int k = 0; k < bytes; ++k) {
            const int shift = 8 * (little_end ? k : bytes - 1 - k);
            out.push_back(static_cast<char>((c >> shift) & 0xFF));
        }
    };
    if (mark) put(0xFEFF);
    for (char c : text) put(static_cast<unsigned char>(c));
    return out;
}

TEST(InputFiles, SiteValuesThatCannotBeReadOrCannotBeASite) {
    const std::string site = "24.9\n60.2\n30\n-5\n1000\n2\n0\n";
    const SiteCase cases[] = {
        // The place of the site: a line that cannot be read stops the run, naming the
        // file, the line and the text.
        {"label before the longitude",
         "longitude 13.4\n45\n0\n10\n1000\n2\n0\n",
         1,
         {},
         {"kestu.ini line 1: \"longitude 13.4\"", "longitude is not a number", "stopping"}},
        {"decimal commas",
         "24,9\n60,2\n30\n-5\n1000\n2\n0\n",
         1,
         {},
         {"kestu.ini line 1: \"24,9\": longitude is not a number; stopping"}},
        {"decimal comma in the latitude",
         "5\n52,5\n0\n10\n1000\n2\n0\n",
         1,
         {"Terrestrial east longitude 5.0000 deg"},
         {"kestu.ini line 2: \"52,5\": latitude is not a number; stopping"}},
        {"height with its unit glued on",
         "5\n45\n30m\n10\n1000\n2\n0\n",
         1,
         {},
         {"kestu.ini line 3: \"30m\": height is not a number; stopping"}},
        {"empty latitude line", "5\n\n0\n10\n1000\n2\n0\n", 1, {}, {"kestu.ini line 2: \"\": latitude"}},
        {"hexadecimal latitude",
         "5\n0x2B.EE77\n0\n10\n1000\n2\n0\n",
         1,
         {},
         {"kestu.ini line 2: \"0x2B.EE77\": latitude is not a number"}},
        {"longitude line too long to read",
         "5" + std::string(70000, '0') + "\n45\n0\n10\n1000\n2\n0\n",
         1,
         {},
         {"kestu.ini line 1: the line is longer than 65536 bytes", "kestu.ini line 1: (a line longer than",
          "stopping"}},
        // A file saved in a wide encoding.
        {"UTF-16, little end first, with its mark",
         wide(site, 2, true, true),
         1,
         {},
         {"kestu.ini: the file is written in UTF-16, not in UTF-8 or ASCII; stopping"}},
        {"UTF-16, big end first, with its mark", wide(site, 2, false, true), 1, {}, {"kestu.ini", "UTF-16"}},
        {"UTF-16 without a mark", wide(site, 2, true, false), 1, {}, {"kestu.ini", "UTF-16"}},
        {"UTF-32 with its mark", wide(site, 4, true, true), 1, {}, {"kestu.ini", "UTF-32"}},
        {"UTF-32 without a mark", wide(site, 4, false, false), 1, {}, {"kestu.ini", "UTF-32"}},
        // The weather and the other lines: text that cannot be read is reported and the
        // value kept.
        {"nan temperature",
         "5\n45\n0\nnan\n1000\n2\n0\n",
         0,
         {"temperature 20.0 C"},
         {"kestu.ini line 4: \"nan\"", "keeping 20"}},
        {"hexadecimal pressure",
         "5\n45\n0\n10\n0x3E8\n2\n0\n",
         0,
         {"pressure 1013 mb"},
         {"kestu.ini line 5: \"0x3E8\"", "keeping 1013"}},
        {"time-scale word",
         "5\n45\n0\n10\n1000\nUT\n0\n",
         0,
         {"TDT and UT assumed equal."},
         {"kestu.ini line 6: \"UT\"", "keeping 0"}},
        {"Delta T with a comma",
         "5\n45\n0\n10\n1000\n2\n69,2\n",
         0,
         {"Input time is UT."},
         {"kestu.ini line 7: \"69,2\"", "keeping 0"}},
        // The weather's bounds: -100 to 70 C, 0 to 1100 mb; beyond them the run stops.
        {"an airless site", "5\n45\n0\n10\n0\n2\n0\n", 0, {"pressure 0 mb"}, {}},
        {"thin air", "5\n45\n0\n10\n3\n2\n0\n", 0, {"pressure 3 mb"}, {}},
        {"the weather's other bounds", "5\n45\n0\n-100\n1100\n2\n0\n", 0, {"temperature -100.0 C"}, {}},
        {"the hottest air", "5\n45\n0\n70\n1000\n2\n0\n", 0, {"temperature 70.0 C"}, {}},
        {"temperature below any weather",
         "5\n45\n0\n-150\n1000\n2\n0\n",
         1,
         {"geocentric latitude 44.8076 deg"},
         {"kestu.ini line 4: \"-150\": temperature must lie between -100 and 70 C; stopping"}},
        {"absolute zero", "5\n45\n0\n-273.15\n1000\n2\n0\n", 1, {}, {"kestu.ini line 4", "temperature must lie"}},
        {"temperature above any weather", "5\n45\n0\n70.5\n1000\n2\n0\n", 1, {}, {"kestu.ini line 4", "temperature"}},
        {"negative pressure",
         "5\n45\n0\n10\n-1\n2\n0\n",
         1,
         {"temperature 10.0 C"},
         {"kestu.ini line 5: \"-1\": pressure must lie between 0 and 1100 mb; stopping"}},
        {"pressure above any weather", "5\n45\n0\n10\n1100.5\n2\n0\n", 1, {}, {"kestu.ini line 5", "pressure"}},
        // Delta T within a million seconds either way.
        {"Delta T of a million seconds", "5\n45\n0\n10\n1000\n2\n1e6\n", 0, {"Using deltaT = 1000000.00s."}, {}},
        {"Delta T of minus a million seconds",
         "5\n45\n0\n10\n1000\n2\n-1000000\n",
         0,
         {"Using deltaT = -1000000.00s."},
         {}},
        {"Delta T of 9.2e18 s",
         "5\n45\n0\n10\n1000\n2\n9.2e18\n",
         1,
         {"Input time is UT."},
         {"kestu.ini line 7: \"9.2e18\": Delta T must lie between -1e+06 and 1e+06 seconds; stopping"}},
        {"Delta T just beyond", "5\n45\n0\n10\n1000\n2\n-1000000.5\n", 1, {}, {"kestu.ini line 7", "Delta T"}},
        {"Delta T beyond any double", "5\n45\n0\n10\n1000\n2\n1e999\n", 0, {}, {"kestu.ini line 7", "keeping 0"}},
        // The place of the site: values that no site can have.
        {"boundaries are sites",
         "360\n-90\n-1000\n10\n1000\n2\n0\n",
         0,
         {"Terrestrial east longitude 360.0000 deg"},
         {}},
        {"the other boundaries", "-360\n90\n100000\n10\n1000\n2\n0\n", 0, {"geocentric latitude 90.0000 deg"}, {}},
        {"latitude beyond the pole",
         "5\n95\n0\n10\n1000\n2\n0\n",
         1,
         {"Terrestrial east longitude 5.0000 deg"},
         {"kestu.ini line 2: \"95\"", "latitude", "stopping"}},
        {"longitude 1e30", "1e30\n45\n0\n10\n1000\n2\n0\n", 1, {}, {"kestu.ini line 1: \"1e30\"", "longitude"}},
        {"longitude nan", "nan\n45\n0\n10\n1000\n2\n0\n", 1, {}, {"kestu.ini line 1: \"nan\"", "finite"}},
        {"latitude -inf", "5\n-inf\n0\n10\n1000\n2\n0\n", 1, {}, {"kestu.ini line 2: \"-inf\"", "finite"}},
        {"height 1e300", "5\n45\n1e300\n10\n1000\n2\n0\n", 1, {}, {"kestu.ini line 3: \"1e300\"", "height"}},
        {"height inf", "5\n45\ninf\n10\n1000\n2\n0\n", 1, {}, {"kestu.ini line 3: \"inf\"", "finite"}},
        {"height below any site", "5\n45\n-1000.5\n10\n1000\n2\n0\n", 1, {}, {"kestu.ini line 3", "height"}},
        {"height above any site", "5\n45\n100001\n10\n1000\n2\n0\n", 1, {}, {"kestu.ini line 3", "height"}},
        {"illegal time-scale code", "5\n45\n0\n10\n1000\n3\n0\n", 1, {"Illegal jdflag"}, {"kestu.ini line 6: \"3\""}},
    };
    for (const SiteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = make_temp_dir("site");
        write_file(dir + "/kestu.ini", c.file);
        ShellResult r = kestu_in(dir, "");
        EXPECT_EQ(r.status, c.status);
        const std::vector<std::string> lines = lines_of(r.out);
        for (const std::string& want : c.out)
            EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want << "\n" << r.out;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        }
        for (const std::string& want : c.err) EXPECT_NE(r.err.find(want), std::string::npos) << want << "\n" << r.err;
        // A stop comes before the first question.
        if (c.status != 0) {
            EXPECT_EQ(r.out.find("Enter starting date"), std::string::npos);
        }
    }
}

// A site file that cannot be read gives no script at all: the checked session with its
// site file written with decimal commas, or saved in UTF-16, stops before the first
// question with status 1, where the built-in site would otherwise have made a script.
TEST(InputFiles, SiteThatCannotBeReadGivesNoScript) {
    const std::string replies = read_file(source_path(kSession + "/replies.txt"));
    const std::string good = read_file(source_path(kSession + "/kestu.ini"));
    ASSERT_EQ(good.rfind("5.7133\n43.9317\n", 0), 0u);
    const std::pair<const char*, std::string> files[] = {
        {"decimal commas", "5,7133\n43,9317\n" + good.substr(good.find("650"))},
        {"UTF-16", wide(good, 2, true, true)},
    };
    for (const auto& [what, text] : files) {
        SCOPED_TRACE(what);
        const std::string dir = copy_of_session("ohp-spring", "session");
        write_file(dir + "/kestu.ini", text);
        ShellResult r = run_shell("ulimit -f 20000; timeout 60 \"$KESTU\" --script s.script", replies, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("kestu: kestu.ini"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("goto:"), std::string::npos);
        EXPECT_EQ(r.out.find("Enter starting date"), std::string::npos);
        const std::string script = std::filesystem::exists(dir + "/s.script") ? read_file(dir + "/s.script") : "";
        EXPECT_EQ(script.find("goto:"), std::string::npos);
    }
}

TEST(InputFiles, MissingSiteFileNamesTheBuiltInSite) {
    ShellResult r = kestu_in(make_temp_dir("nosite"), "");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("kestu.ini"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("built-in site"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("-71.1300"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("42.1700"), std::string::npos) << r.err;
}

// Observing files with a faulty line: the program goes on, the line is reported with the
// file, its number, its text and the value used, and the script is the one that the value
// used gives.
struct ObservingCase {
    const char* what;
    const char* file;
    std::string text;
    std::vector<std::string> err;
    const char* same_as;  // the file text whose script this one must give (null: not checked)
};

TEST(InputFiles, ObservingValuesThatCannotBeReadAreReported) {
    const ObservingCase cases[] = {
        // No maximum altitude is in force before the first limits.ini: nan keeps it so.
        {"nan highest altitude keeps the limit",
         "limits.ini",
         "0\n24\n-35\n90\n9\nnan\n\n0\n",
         {"limits.ini line 6: \"nan\"", "keeping inf"},
         "0\n24\n-35\n90\n9\n1e300\n\n0\n"},
        {"decimal comma",
         "limits.ini",
         "0\n24\n-35,5\n90\n9\n85\n\n0\n",
         {"limits.ini line 3: \"-35,5\"", "keeping 0"},
         "0\n24\n0\n90\n9\n85\n\n0\n"},
        {"hexadecimal float",
         "limits.ini",
         "0\n24\n-35\n90\n9\n0x55\n\n0\n",
         {"limits.ini line 6: \"0x55\"", "keeping inf"},
         "0\n24\n-35\n90\n9\n1e300\n\n0\n"},
        {"range with a hexadecimal azimuth",
         "limits.ini",
         "0\n24\n-35\n90\n9\n85\n\n1\n80 0 0x168\n",
         {"limits.ini line 9: \"80 0 0x168\"", "three numbers", "using 80 0 0"},
         "0\n24\n-35\n90\n9\n85\n\n1\n80 0 0\n"},
        {"mosaic step as a hexadecimal float",
         "mosaic.ini",
         "0x28\n30\n1\n1\n",
         {"mosaic.ini line 1: \"0x28\"", "keeping 0"},
         nullptr},
        {"label before the count",
         "limits.ini",
         "0\n24\n-35\n90\n9\n85\n\nranges 1\n30 0 360\n",
         {"limits.ini line 8: \"ranges 1\"", "keeping 0"},
         "0\n24\n-35\n90\n9\n85\n\n0\n"},
        {"negative count",
         "limits.ini",
         "0\n24\n-35\n90\n9\n85\n\n-2\n",
         {"limits.ini line 8: \"-2\"", "negative"},
         "0\n24\n-35\n90\n9\n85\n\n0\n"},
        {"range of two numbers",
         "limits.ini",
         "0\n24\n-35\n90\n9\n85\n\n1\n80 0\n",
         {"limits.ini line 9: \"80 0\"", "three numbers", "using 80 0 0"},
         "0\n24\n-35\n90\n9\n85\n\n1\n80 0 0\n"},
        {"fewer ranges than announced",
         "limits.ini",
         "0\n24\n-35\n90\n9\n85\n\n3\n80 0 360\n",
         {"limits.ini line 8", "3 ranges", "gives 1"},
         "0\n24\n-35\n90\n9\n85\n\n1\n80 0 360\n"},
        {"step with a unit glued to it",
         "mosaic.ini",
         "40'\n30\n1\n1\n",
         {"mosaic.ini line 1: \"40'\"", "keeping 0"},
         nullptr},
        {"count that is a word",
         "mosaic.ini",
         "40\n30\none\n1\n",
         {"mosaic.ini line 3: \"one\"", "keeping 0"},
         nullptr},
        {"negative count of tiles",
         "mosaic.ini",
         "40\n30\n1\n-1\n",
         {"mosaic.ini line 4: \"-1\"", "negative"},
         nullptr},
        {"command line holding a NUL",
         "exposure.ini",
         std::string("setfilter:L\nexp\0ose:120\n", 24),
         {"exposure.ini line 2: \"exp?ose:120\"", "NUL"},
         "setfilter:L\n"},
    };
    const std::string replies = read_file(source_path(kSession + "/replies.txt"));
    for (const ObservingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = copy_of_session("ohp-spring", "session");
        write_file(dir + "/" + c.file, c.text);
        ShellResult r = kestu_in(dir, replies);
        EXPECT_EQ(r.status, 0);
        for (const std::string& want : c.err) EXPECT_NE(r.err.find(want), std::string::npos) << want << "\n" << r.err;
        if (c.same_as) {
            const std::string other = copy_of_session("ohp-spring", "session");
            write_file(other + "/" + c.file, c.same_as);
            ShellResult s = kestu_in(other, replies);
            EXPECT_EQ(s.status, 0);
            EXPECT_EQ(s.err, "");
            EXPECT_EQ(r.out, s.out);
        }
    }
}

TEST(InputFiles, RangeCountFarBeyondTheLinesGiven) {
    // The count announces two thousand million ranges and three follow: the program makes
    // room for the three it reads, and the script is that of a count of 3.
    const std::string head = "0\n24\n-35\n90\n9\n85\n\n";
    const std::string ranges = "25 0 120\n15 120 240\n50 240 360\n";
    const std::string replies = read_file(source_path(kSession + "/replies.txt"));
    const std::string big = copy_of_session("ohp-spring", "session");
    const std::string three = copy_of_session("ohp-spring", "session");
    write_file(big + "/limits.ini", head + "2000000000\n" + ranges);
    write_file(three + "/limits.ini", head + "3\n" + ranges);
    ShellResult r = kestu_in(big, replies);
    ShellResult s = kestu_in(three, replies);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("limits.ini line 8"), std::string::npos) << r.err;
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(r.out, s.out);
    EXPECT_NE(s.out.find("REJECTED ALT < 50"), std::string::npos);  // the third range is in force
}

TEST(InputFiles, ConfigurationFileThatCannotBeReadEndsTheRun) {
    const std::string replies = read_file(source_path(kSession + "/replies.txt"));
    for (const std::string name : {"kestu.ini", "limits.ini", "camera.ini", "exposure.ini", "mosaic.ini"}) {
        SCOPED_TRACE(name + " is a directory");
        const std::string dir = copy_of_session("ohp-spring", "session");
        fs::remove(dir + "/" + name);
        fs::create_directory(dir + "/" + name);
        ShellResult r = kestu_in(dir, replies);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.status, 124) << "timed out";
        EXPECT_NE(r.err.find("cannot read " + name), std::string::npos) << r.err;
        // The pass whose file cannot be read sends no closing command: after its banner
        // (or in the whole run, for the site file) there is no closecommport:.
        const std::size_t pass = r.out.rfind("Observing list and Mosaic generator");
        EXPECT_EQ(r.out.find("closecommport:", pass == std::string::npos ? 0 : pass), std::string::npos);
    }
    if (geteuid() != 0) {
        const std::string dir = copy_of_session("ohp-spring", "session");
        fs::permissions(dir + "/limits.ini", fs::perms::none);
        ShellResult r = kestu_in(dir, replies);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("cannot read limits.ini"), std::string::npos) << r.err;
    }
}

}  // namespace
