// The examples of the README's kestu-eph section: every command line shown ("$ ...") runs,
// in order, in one empty folder, and prints exactly the lines shown after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/starts_with.h"
#include "support/test_support.h"

namespace {

struct Example {
    std::string command;
    std::string output;
};

// The examples of the section headed `heading`, from its fenced blocks.
std::vector<Example> examples_of(const std::string& readme, const std::string& heading) {
    std::vector<Example> found;
    const std::size_t from = readme.find("\n" + heading + "\n");
    if (from == std::string::npos) return found;
    const std::size_t to = readme.find("\n## ", from + 1);
    const std::vector<std::string> lines = lines_of(readme.substr(from, to == std::string::npos ? to : to - from));
    bool in_block = false;
    for (const std::string& line : lines) {
        if (starts_with(line, "```")) {
            in_block = !in_block;
            continue;
        }
        if (!in_block) continue;
        if (starts_with(line, "$ "))
            found.push_back({line.substr(2), ""});
        else if (!found.empty())
            found.back().output += line + "\n";
    }
    return found;
}

// The command with the program's name replaced by the build's binary.
std::string with_binary(const std::string& command) {
    std::string out;
    const std::string name = "kestu-eph";
    for (std::size_t i = 0; i < command.size();) {
        if (command.compare(i, name.size(), name) == 0 && (i == 0 || command[i - 1] == ' ')) {
            out += "\"$KESTU_EPH\"";
            i += name.size();
        } else {
            out += command[i++];
        }
    }
    return out;
}

TEST(EphReadme, ExamplesPrintWhatTheyShow) {
    const std::vector<Example> examples =
        examples_of(read_file(source_path("README.md")), "## kestu-eph: machine-readable queries");
    // The section shows the options, the site file and each of the event queries.
    ASSERT_GE(examples.size(), 8u);
    for (const char* word : {"--degrees", "--site", "riseset", "twilight", "moon", "kestu.ini"}) {
        bool shown = false;
        for (const Example& e : examples) shown = shown || e.command.find(word) != std::string::npos;
        EXPECT_TRUE(shown) << word;
    }
    const std::string dir = make_temp_dir("eph-readme");
    for (const Example& e : examples) {
        SCOPED_TRACE(e.command);
        const ShellResult r = run_shell(with_binary(e.command), "", dir);
        EXPECT_EQ(r.out, e.output);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
