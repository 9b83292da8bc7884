// Fuzz target: the night chart, through whole sessions run with --script and --chart. The
// input is a bundle (see parse_bundle) laid over the example session: the replies, and
// any files that replace or join those of examples/; the output files are night.script
// and night.svg unless the bundle names others. Every chart that lands must be
// well-formed XML, and the script and the folder keep their rules (check_files).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"

namespace {

// A chart reduces every target about every 5 minutes of its span: room for a list of a
// few dozen targets through a night.
constexpr long kChartSteps = 20000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Session given = fuzz::parse_bundle(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::Session s;
    s.files = fuzz::example_files();
    s.files.erase("night.png");  // the example chart's picture: no part of a session
    for (const auto& [name, bytes] : given.files) s.files[name] = bytes;
    s.replies = given.replies;
    s.script = given.script.empty() ? "night.script" : given.script;
    s.chart = given.chart.empty() ? "night.svg" : given.chart;
    fuzz::run_and_check(s, kChartSteps);
    return 0;
}
