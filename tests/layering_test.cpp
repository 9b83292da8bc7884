// The modules stand in layers: common < time < orbits < apparent < horizon < observe <
// console, with eph and import beside console. A file includes headers of its own module
// and of the modules below it, never of one above it nor of one beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> kLayer = {{"common", 0},   {"time", 1},    {"orbits", 2},
                                           {"apparent", 3}, {"horizon", 4}, {"observe", 5},
                                           {"console", 6},  {"eph", 6},     {"import", 6}};

// Every include of src_root's files that reaches a module above or beside the file's own:
// "file: the include line".
std::vector<std::string> includes_against_the_layers(const std::string& src_root) {
    std::vector<std::string> found;
    const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/[^"]+")");
    for (const auto& e : fs::recursive_directory_iterator(src_root)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), src_root);
        const std::string module = rel.begin()->string();
        const auto own = kLayer.find(module);
        if (own == kLayer.end()) continue;
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const auto other = kLayer.find(m[1].str());
            if (other == kLayer.end() || other->first == module) continue;
            if (other->second >= own->second) found.push_back(rel.string() + ": " + line);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(Layers, NoIncludeReachesAModuleAboveOrBeside) {
    const std::vector<std::string> found = includes_against_the_layers(source_path("src"));
    std::string list;
    for (const std::string& f : found) list += f + "\n";
    EXPECT_TRUE(found.empty()) << list;
}

// The check itself: a copy of the tree with one include put in against the layers, and one
// beside, is caught, and only those.
TEST(Layers, AnInjectedUpwardIncludeIsFound) {
    const std::string copy = make_temp_dir("layers") + "/src";
    fs::copy(source_path("src"), copy, fs::copy_options::recursive);
    std::ofstream(copy + "/time/calendar.cpp", std::ios::app) << "#include \"observe/observe.h\"\n";
    std::ofstream(copy + "/eph/kestu_eph.cpp", std::ios::app) << "#include \"console/console.h\"\n";
    const std::vector<std::string> found = includes_against_the_layers(copy);
    EXPECT_EQ(found, (std::vector<std::string>{"eph/kestu_eph.cpp: #include \"console/console.h\"",
                                               "time/calendar.cpp: #include \"observe/observe.h\""}))
        << found.size();
}

}  // namespace
