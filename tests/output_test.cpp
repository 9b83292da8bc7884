// The script as the telescope receives it: a write that fails is never a success, and
// every command the program prints stands at the start of a line of its own, whatever the
// templates and prompts printed before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sample_files.h"
#include "support/test_support.h"

namespace {

const std::string kSession = "tests/golden/ohp-spring";

TEST(Output, WriteFailureIsReportedAndFails) {
    const std::string replies = read_file(source_path(kSession + "/replies.txt"));
    struct Case {
        const char* what;
        const char* command;
        const char* input;
    };
    const Case cases[] = {
        {"kestu to a full device", "timeout 60 \"$KESTU\" > /dev/full", nullptr},
        {"kestu with standard output closed", "timeout 60 \"$KESTU\" >&-", nullptr},
        // A file that may grow to 4 blocks: the script breaks off in the middle, as on a
        // full disk.
        {"kestu to a file that cannot grow", "trap '' XFSZ; ulimit -f 4; timeout 60 \"$KESTU\" > script.txt", nullptr},
        {"kestu ending at once", "timeout 60 \"$KESTU\" > /dev/full", "\n\n\n\n\n\n\n\n-1\n"},
        {"kestu-eph with a query argument", "timeout 60 \"$KESTU_EPH\" nutation 2451545 > /dev/full", ""},
        {"kestu-eph reading queries", "timeout 60 \"$KESTU_EPH\" >&-", "obliquity 2451545\nnutation 2451545\n"},
        {"kestu-eph help", "timeout 60 \"$KESTU_EPH\" --help > /dev/full", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = copy_of_session("ohp-spring", "out");
        ShellResult r = run_shell(c.command, c.input ? c.input : replies, dir);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.status, 124) << "timed out";
        EXPECT_NE(r.err.find("cannot write standard output"), std::string::npos) << r.err;
    }
}

// The lines of a script that hold a command word after their start: every such line is a
// fault, except comments and the echoes of the template files, which quote commands.
std::vector<std::string> commands_inside_lines(const std::string& out) {
    const char* commands[] = {"closecommport:", "setfilename:", "goto:",      "opencommport:",
                              "setcooler:",     "setbinning:",  "setfilter:", "expose:"};
    std::vector<std::string> bad;
    for (const std::string& line : lines_of(out)) {
        if (line.rfind(";", 0) == 0 || line.rfind("Cameraini cnt = ", 0) == 0 || line.rfind("expini cnt = ", 0) == 0)
            continue;
        for (const char* cmd : commands) {
            const std::size_t at = line.find(cmd);
            if (at != std::string::npos && at > 0) bad.push_back(line);
        }
    }
    return bad;
}

TEST(Output, EveryCommandStartsALine) {
    const std::string replies = read_file(source_path(kSession + "/replies.txt"));
    struct Case {
        const char* what;
        const char* camera;
        const char* exposure;
    };
    const Case cases[] = {
        {"templates without a final line end", "opencommport:\nsetcooler:-20\nsetbinning:1", "setfilter:L\nexpose:120"},
        {"one-line templates without a line end", "opencommport:", "expose:60"},
        {"templates with CR LF", "opencommport:\r\nsetbinning:1\r\n", "setfilter:L\r\nexpose:120\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = copy_of_session("ohp-spring", "out");
        write_file(dir + "/camera.ini", c.camera);
        write_file(dir + "/exposure.ini", c.exposure);
        ShellResult r = run_shell("timeout 60 \"$KESTU\"", replies, dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(commands_inside_lines(r.out), std::vector<std::string>{});
        EXPECT_EQ(r.out.find('\r'), std::string::npos);
        // The last exposure line stands whole, and the closing command on its own line.
        std::string last_exposure = lines_of(c.exposure).back();
        if (last_exposure.back() == '\r') last_exposure.pop_back();
        EXPECT_NE(r.out.find("\n" + last_exposure + "\n"), std::string::npos);
        const std::string want_end = "\nclosecommport:\n\n";
        ASSERT_GE(r.out.size(), want_end.size());
        EXPECT_EQ(r.out.substr(r.out.size() - want_end.size()), want_end);
    }
}

// Past the orbit catalogue's last body the enquiry ends with a message and the dialogue
// goes on: no closecommport: for a script that no pass opened.
TEST(Output, EndOfTheOrbitCatalogueEndsTheEnquiryWithAMessage) {
    const std::string dir = make_temp_dir("orbitend");
    write_file(dir + "/orbit.cat", "- no bodies tonight\n");
    ShellResult r = run_shell("\"$KESTU\"", "\n\n\n\n\n\n\n\n99\n\n", dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Name of orbit catalogue file:  (orbit.cat) ? \nEnter starting date of tabulation\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("closecommport:"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("the orbit catalogue orbit.cat has no record 1"), std::string::npos) << r.err;
}

}  // namespace
