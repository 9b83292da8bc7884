// The telescope script as a file of its own: kestu --script FILE (or -o FILE) writes the
// script's lines to FILE while standard output keeps the whole dialogue unchanged.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/sample_files.h"
#include "support/starts_with.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A command is a word of letters followed by a colon: "goto:", "setfilename:M31", a
// template line such as "expose:120".
bool is_command(const std::string& l) {
    std::size_t k = 0;
    while (k < l.size() && std::isalpha(static_cast<unsigned char>(l[k]))) ++k;
    return k > 0 && k < l.size() && l[k] == ':';
}

TEST(ScriptFile, GoldenSessionsWriteACleanScriptAndAnUnchangedDialogue) {
    for (const std::string name : {"ohp-spring", "lasilla-winter"}) {
        for (const std::string option : {"--script", "-o"}) {
            SCOPED_TRACE(name + " " + option);
            const std::string src = source_path("tests/golden/" + name);
            const std::string dir = copy_of_session(name, "script-" + name);
            ArgsRun r = run_kestu_args({option, "night.txt"}, read_file(src + "/replies.txt"), dir);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, read_file(src + "/expected.txt"));  // the dialogue as without the option

            const std::vector<std::string> script = lines_of(read_file(dir + "/night.txt"));
            const std::vector<std::string> dialogue = lines_of(r.out);
            ASSERT_FALSE(script.empty());

            // Every line is a command, a comment, or the blank line of a header block (after
            // the record's text, before the ";" that precedes setfilename:).
            for (std::size_t i = 0; i < script.size(); ++i) {
                const std::string& l = script[i];
                if (l.empty()) {
                    const bool header_blank = i > 0 && starts_with(script[i - 1], ";") && i + 2 < script.size() &&
                                              script[i + 1] == ";" && starts_with(script[i + 2], "setfilename:");
                    const bool after_close = i > 0 && script[i - 1] == "closecommport:";
                    EXPECT_TRUE(header_blank || after_close) << "stray blank line " << i + 1;
                } else {
                    EXPECT_TRUE(starts_with(l, ";") || is_command(l)) << "line " << i + 1 << ": " << l;
                }
                if (starts_with(l, "; site: east longitude ")) continue;  // the site the script is for
                for (const char* never : {"Enter ", "Julian day", "Cameraini cnt", "expini cnt", "=====", "Tresk",
                                          "Version 0.2", "S = <", "mosaic_ra =", "Name of catalogue file",
                                          "Using catalog file", "longitude", "rises ", "sets ", "Visible hours"})
                    EXPECT_EQ(l.find(never), std::string::npos) << "line " << i + 1 << ": " << l;
            }

            // The script's lines stand in the dialogue whole and in the same order.
            std::size_t d = 0;
            for (std::size_t i = 0; i < script.size(); ++i) {
                while (d < dialogue.size() && dialogue[d] != script[i]) ++d;
                ASSERT_LT(d, dialogue.size()) << "script line " << i + 1 << " not found in order: " << script[i];
                ++d;
            }

            // Nothing of the observing passes is lost: every target named in the dialogue is
            // named in the script, and the script opens with the camera and closes the port.
            auto count = [](const std::vector<std::string>& v, const std::string& p) {
                int c = 0;
                for (const auto& l : v) c += starts_with(l, p);
                return c;
            };
            EXPECT_EQ(count(script, "setfilename:"), count(dialogue, "setfilename:"));
            EXPECT_EQ(count(script, "closecommport:"), count(dialogue, "closecommport:"));
            EXPECT_GT(count(script, "goto:"), 0);
            EXPECT_TRUE(is_command(script.front()));
            std::size_t last = script.size() - 1;
            while (last > 0 && script[last].empty()) --last;
            EXPECT_EQ(script[last], "closecommport:");
        }
    }
}

TEST(ScriptFile, TabulationsOfBodiesStayOutOfTheScript) {
    // Mars hourly: its places and rise and set go to the dialogue only.
    const std::string dir = copy_of_session("ohp-spring", "script-ohp-spring");
    ArgsRun r = run_kestu_args({"--script", "mars.txt"}, "2024\n3\n15\n21\n0\n0\n0.0416667\n3\n4\n", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("local meridian transit"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir + "/mars.txt"));  // no observing pass ran: no script file
    // An existing file is left as it was, and no temporary file stays beside it.
    write_file(dir + "/mars.txt", "last night's script\n");
    r = run_kestu_args({"--script", "mars.txt"}, "2024\n3\n15\n21\n0\n0\n0.0416667\n3\n4\n", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir + "/mars.txt"), "last night's script\n");
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().rfind(".mars.txt.", 0), 0u) << e.path();
}

TEST(ScriptFile, AFileThatCannotBeWrittenIsReportedAndFails) {
    const std::string dir = copy_of_session("ohp-spring", "script-ohp-spring");
    const std::string replies = read_file(source_path("tests/golden/ohp-spring/replies.txt"));
    struct Case {
        std::vector<std::string> args;
        const char* why;
    };
    for (const Case& c :
         {Case{{"--script", "/dev/full"}, "full device"},
          Case{{"--script", "no/such/folder/night.txt"}, "cannot be opened"}, Case{{"-o", "."}, "a folder"}}) {
        SCOPED_TRACE(c.why);
        ArgsRun r = run_kestu_args(c.args, replies, dir);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("script file"), std::string::npos) << r.err;
    }
}

}  // namespace
