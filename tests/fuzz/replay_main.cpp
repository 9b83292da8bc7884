// Replays fuzz inputs through a target's entry without libFuzzer: every file named, and
// every file in the directories named (missing directories are skipped). Each input runs
// twice and must print the same both times, which also checks that the module state is
// reset between runs. A finding aborts, naming the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path p = fs::absolute(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else if (fs::exists(p)) {
            inputs.push_back(p);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& p : inputs) {
        std::fprintf(stderr, "replaying %s\n", p.c_str());
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        LLVMFuzzerTestOneInput(data, bytes.size());
        const std::string first = fuzz::last_output();
        LLVMFuzzerTestOneInput(data, bytes.size());
        if (fuzz::last_output() != first) fuzz::fail("a second run printed otherwise", p.string());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
