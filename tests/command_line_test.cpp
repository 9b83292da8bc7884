// The command line of kestu: --help, --version, arguments it refuses, and the dialogue
// that starts as before when there are none.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using Outcome = ArgsRun;

// Runs kestu with the arguments and the text on standard input in a fresh folder.
Outcome run_with(const std::vector<std::string>& args, const std::string& input = "", std::string* folder = nullptr) {
    const std::string dir = make_temp_dir("args");
    // Handed out before the run, so the caller can look in the folder afterwards for files the
    // program left there. Callers that only need the outcome leave the pointer null.
    if (folder != nullptr) *folder = dir;
    return run_kestu_args(args, input, dir);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLine, HelpNamesTheFilesObjectsAndReadme) {
    // Replies on standard input are not read: the usage alone is printed.
    const Outcome r = run_with({"--help"}, "2024\n3\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Searching backwards from position 0 can match only at position 0, so this holds just when
    // the output begins with the text.
    EXPECT_EQ(r.out.rfind("Usage: kestu", 0), 0u) << r.out;
    EXPECT_FALSE(has(r.out, "Ephemeris Program")) << "the dialogue started";
    EXPECT_FALSE(has(r.out, "Calendar date")) << "the dialogue started";
    const char* parts[] = {
        "--help",
        "--version",
        "--script FILE",
        "-o FILE",
        "--chart FILE.svg",
        "--plan FILE.csv",
        "kestu.ini",
        "limits.ini",
        "camera.ini",
        "exposure.ini",
        "mosaic.ini",
        "star catalogue",
        "orbit.cat",
        "0 Sun",
        "1 Mercury",
        "2 Venus",
        "3 Moon",
        "4 Mars",
        "5 Jupiter",
        "6 Saturn",
        "7 Uranus",
        "8 Neptune",
        "9 Pluto",
        "10 test orbit",
        "88 star catalogue",
        "99 orbit catalogue",
        "111 mosaic",
        "-1 quit",
        "README.md",
    };
    for (const char* p : parts) EXPECT_TRUE(has(r.out, p)) << "usage lacks " << p;
    // A short usage: it fits a terminal.
    int lines = 0;
    // Each comparison adds 1 for a newline and 0 otherwise, so text after the last newline would
    // not be counted as a line.
    for (char c : r.out) lines += c == '\n';
    EXPECT_LE(lines, 30);
    for (const std::string& l : lines_of(r.out)) EXPECT_LE(l.size(), 80u) << l;
}

TEST(CommandLine, VersionIsTheBannersVersion) {
    // No arguments and empty input: the banner has to appear before any reply is read.
    const Outcome banner = run_with({}, "");
    const std::string mark = "Ephemeris Program v";
    const std::size_t at = banner.out.find(mark);
    // Must stop the test here: adding to npos would wrap round and give a meaningless start for
    // the version.
    ASSERT_NE(at, std::string::npos) << banner.out;
    const std::size_t from = at + mark.size();
    // The version runs from the mark to the end of its line. With the mark at 0, from is 19 and a
    // newline at 24 gives 5 characters. Without a newline the length is huge and substr stops at
    // the end of the text.
    const std::string version = banner.out.substr(from, banner.out.find('\n', from) - from);
    ASSERT_FALSE(version.empty());

    const Outcome r = run_with({"--version"}, "2024\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kestu " + version + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(CommandLine, AnyOtherArgumentPrintsTheUsageAndFails) {
    // The reference for every case below: the usage printed on standard output here must come back
    // unchanged on standard error.
    const Outcome help = run_with({"--help"});
    // An empty argument still counts as an argument, --help and --version are accepted only alone,
    // and --script and -o need a value after them.
    const std::vector<std::vector<std::string>> cases = {
        {"bogus"},
        {"-h"},
        {"--versions"},
        {""},
        {"--help", "extra"},
        {"extra", "--version"},
        {"--script"},
        {"-o"},
        {"--version", "--script"},
    };
    for (const auto& args : cases) {
        std::string folder;
        const Outcome r = run_with(args, "2024\n", &folder);
        std::string shown;
        // The brackets keep an empty argument visible in a failure message, as "[] ".
        for (const auto& a : args) shown += "[" + a + "] ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err.rfind("kestu: ", 0), 0u) << shown << r.err;
        // The reason, then the whole usage.
        const std::size_t nl = r.err.find('\n');
        // Without a newline, nl + 1 would wrap to 0 and the next check would compare the whole
        // error text with the usage.
        ASSERT_NE(nl, std::string::npos) << shown;
        EXPECT_EQ(r.err.substr(nl + 1), help.out) << shown;
        EXPECT_EQ(read_file(folder + "/night.txt"), "") << shown << "a file was written";
    }
}

TEST(CommandLine, WithoutArgumentsTheDialogueRunsAsBefore) {
    // A checked session, run as before with no arguments, gives its script byte for byte.
    namespace fs = std::filesystem;
    const fs::path session = source_path("tests/golden/ohp-spring");
    const std::string dir = make_temp_dir("noargs");
    for (const auto& e : fs::directory_iterator(session)) {
        const std::string name = e.path().filename().string();
        // The expected output and the replies stay out of the run's folder: the replies go in
        // through standard input, and the expected output is only compared at the end.
        if (name != "expected.txt" && name != "replies.txt") write_file(dir + "/" + name, read_file(e.path().string()));
    }
    const RunResult r = run_kestu(read_file((session / "replies.txt").string()), dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, read_file((session / "expected.txt").string()));
}

}  // namespace
