// Lines too long to read, and input that never ends its line. Every reader (the
// catalogues, the configuration files, the replies, the query tool's queries) takes lines
// of up to 64 KB whole; a longer line is reported as unreadable and dropped up to its line
// end, and the reading goes on with the next line as if the long one had been a short
// line that cannot be read. Input that runs on without a line end (/dev/zero) ends the
// run with a message and a failure status, without growing the memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bounded_run.h"
#include "support/sample_files.h"
#include "support/test_support.h"
#include "time/time.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBound = 65536;  // bytes

// The text with its line n (from 1) replaced.
std::string with_line(const std::string& text, int n, const std::string& line) {
    std::vector<std::string> lines = lines_of(text);
    lines.at(static_cast<std::size_t>(n - 1)) = line;
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// A reader that kept a line without bound would run out of memory long before the input
// ends: every run here is bounded, its files too.
constexpr long kFileBlocks = 100000;

const std::string kNight = night_replies();

// The text with the reason of every SKIPPED line left out.
std::string without_skip_reasons(std::string text) {
    const std::string mark = ";  SKIPPED unreadable catalogue record ";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        const std::size_t colon = text.find(':', at + mark.size()), end = text.find('\n', at);
        if (colon != std::string::npos && colon < end) text.erase(colon, end - colon);
    }
    return text;
}

// A line of the star catalogue, the orbit catalogue or limits.ini that is too long
// gives the run of the same file with a short unreadable line in its place, and a report.
TEST(LongLines, LineTooLongReadsAsAnUnreadableLine) {
    struct Case {
        const char* file;
        int line;
        std::string replies;
        std::string report;  // on standard error
        const char* from;    // the dialogues are the same from this text on ("": whole)
    };
    const std::string orbit_replies = "2026\n12\n16\n18\n0\n0\n0.0208333\n1\n99\norbit.cat\n\n\n\n\n\n\n\n\n99\n\n";
    const Case cases[] = {
        {"stars.cat", 2, kNight, "kestu: stars.cat line 2: the line is longer than 65536 bytes and cannot be read\n",
         ""},
        // The orbit reader echoes the record's lines: the long one as an empty line. The
        // record is refused, and the next one is read.
        {"orbit.cat", 1, orbit_replies,
         "kestu: orbit.cat line 1: the line is longer than 65536 bytes and cannot be read\n", "Operator error.\n"},
        {"limits.ini", 6, kNight,
         "kestu: limits.ini line 6: the line is longer than 65536 bytes and cannot be read; it is skipped\n"
         "kestu: limits.ini line 6: (a line longer than 65536 bytes): highest altitude is not a number; keeping inf\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string original = read_file(source_path(std::string("examples/") + c.file));
        const std::string first_word = lines_of(original).at(static_cast<std::size_t>(c.line - 1)).substr(0, 2);
        const std::string long_dir = copy_of_examples("long"), short_dir = copy_of_examples("short");
        // The long line begins like the line it replaces.
        write_file(long_dir + "/" + c.file, with_line(original, c.line, first_word + std::string(kBound, 'x')));
        write_file(short_dir + "/" + c.file, with_line(original, c.line, "x"));
        const ShellResult l = bounded_run(long_dir, "--script s.script", c.replies, "$KESTU", kFileBlocks);
        const ShellResult s = bounded_run(short_dir, "--script s.script", c.replies, "$KESTU", kFileBlocks);
        EXPECT_EQ(l.status, 0) << l.err;
        const std::size_t from_l = l.out.find(c.from), from_s = s.out.find(c.from);
        ASSERT_NE(from_l, std::string::npos);
        ASSERT_NE(from_s, std::string::npos);
        // The two unreadable lines differ only in their reasons.
        EXPECT_EQ(without_skip_reasons(l.out.substr(from_l)), without_skip_reasons(s.out.substr(from_s)));
        EXPECT_EQ(without_skip_reasons(read_file(long_dir + "/s.script")),
                  without_skip_reasons(read_file(short_dir + "/s.script")));
        if (std::string(c.file) == "stars.cat") {
            EXPECT_NE(l.out.find(";  SKIPPED unreadable catalogue record 2: the line is longer than 65536 bytes"),
                      std::string::npos);
        }
        EXPECT_NE(l.err.find(c.report), std::string::npos) << l.err;
    }
    // The star catalogue's skip stands in the script.
    const std::string dir = copy_of_examples("long-star");
    write_file(dir + "/stars.cat", with_line(read_file(dir + "/stars.cat"), 2, "M33" + std::string(kBound, ' ') + "x"));
    const ShellResult r = bounded_run(dir, "", kNight, "$KESTU", kFileBlocks);
    EXPECT_NE(r.out.find(";  SKIPPED unreadable catalogue record 2: the line is longer than 65536 bytes"),
              std::string::npos);
    EXPECT_NE(r.out.find("setfilename:Polaris\n"), std::string::npos);
}

// A line of exactly 64 KB is still read whole; one byte more and it cannot be read.
TEST(LongLines, TheBoundIsSixtyFourKilobytes) {
    for (const std::size_t length : {kBound, kBound + 1}) {
        SCOPED_TRACE(length);
        const std::string dir = copy_of_examples("bound");
        const std::string m33 = "M33 NGC598 GX 01 33 50.9 +30 39 37 Tri 5.7";
        const std::string padded = m33 + std::string(length - m33.size(), ' ');
        write_file(dir + "/stars.cat", with_line(read_file(dir + "/stars.cat"), 2, padded));
        const ShellResult r = bounded_run(dir, "", kNight, "$KESTU", kFileBlocks);
        EXPECT_EQ(r.status, 0);
        const bool read = length <= kBound;
        EXPECT_EQ(r.out.find("setfilename:M33\n") != std::string::npos, read);
        EXPECT_EQ(r.out.find("SKIPPED unreadable catalogue record 2") != std::string::npos, !read);
        EXPECT_EQ(r.err.empty(), read) << r.err;
    }
}

// A camera or exposure line too long to read is left out of the script.
TEST(LongLines, TemplateLineTooLongIsLeftOut) {
    const std::string long_dir = copy_of_examples("long-camera"), short_dir = copy_of_examples("short-camera");
    write_file(long_dir + "/camera.ini", "opencommport:\nsetcooler:" + std::string(kBound, '0') + "\nsetbinning:1\n");
    write_file(short_dir + "/camera.ini", "opencommport:\nsetbinning:1\n");
    const ShellResult l = bounded_run(long_dir, "--script s.script", kNight, "$KESTU", kFileBlocks);
    const ShellResult s = bounded_run(short_dir, "--script s.script", kNight, "$KESTU", kFileBlocks);
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(read_file(long_dir + "/s.script"), read_file(short_dir + "/s.script"));
    EXPECT_NE(l.err.find("kestu: camera.ini line 2: the line is longer than 65536 bytes"), std::string::npos) << l.err;
    EXPECT_EQ(l.out.find("setcooler:"), std::string::npos);
}

// The query tool answers a query line too long to read with an error line, and goes on.
TEST(LongLines, QueryLineTooLongIsAnsweredWithAnError) {
    const RunResult r = run_eph("deltat 2000\nnutation 2451545" + std::string(kBound, ' ') + "\ndeltat 2000\n");
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out.substr(0, 200);
    EXPECT_EQ(lines[1], "error: a query line longer than 65536 bytes cannot be read");
    EXPECT_EQ(lines[0], lines[2]);
}

// /dev/zero in place of each input: a message, status 1, no crash and no runaway memory.
TEST(LongLines, InputWithoutLineEndsEndsTheRun) {
    struct Case {
        const char* what;
        const char* link;  // the file replaced by /dev/zero (nullptr: standard input)
        std::string replies;
        const char* program;
        std::string message;
    };
    const std::string mosaic = "2026\n12\n16\n18\n0\n0\n0.0208333\n1\n111\nstars.cat\n";
    const Case cases[] = {
        {"replies", nullptr, "", "$KESTU", "kestu: cannot read standard input: a line runs on for more than"},
        {"queries", nullptr, "", "$KESTU_EPH", "kestu-eph: cannot read standard input: a line runs on"},
        {"star catalogue", "stars.cat", kNight, "$KESTU",
         "kestu: stars.cat line 1 runs on for more than 16777216 bytes"},
        {"mosaic centre", "stars.cat", mosaic, "$KESTU", "kestu: stars.cat line 1 runs on"},
        {"orbit catalogue", "orbit.cat", "2026\n12\n16\n18\n0\n0\n0.02\n1\n99\norbit.cat\n", "$KESTU",
         "kestu: orbit.cat line 1 runs on"},
        {"limits.ini", "limits.ini", kNight, "$KESTU", "kestu: limits.ini: line 1 runs on for more than"},
        {"kestu.ini", "kestu.ini", kNight, "$KESTU", "kestu: kestu.ini: line 1 runs on"},
        {"exposure.ini", "exposure.ini", kNight, "$KESTU", "kestu: exposure.ini: line 1 runs on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = copy_of_examples("zero");
        std::string args;
        if (c.link) {
            fs::remove(dir + "/" + c.link);
            fs::create_symlink("/dev/zero", dir + "/" + c.link);
        } else {
            args = "< /dev/zero";
        }
        const ShellResult r = bounded_run(dir, args, c.replies, c.program, kFileBlocks);
        EXPECT_EQ(r.status, 1) << r.err.substr(0, 400);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err.substr(0, 400);
        // A catalogue pass that was open is closed.
        if (std::string(c.what) == "star catalogue") {
            EXPECT_NE(r.out.find("closecommport:\n"), std::string::npos);
        }
    }
}

}  // namespace
