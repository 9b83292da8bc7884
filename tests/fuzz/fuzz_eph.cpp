// Fuzz target: kestu-eph reading its queries from standard input. An input may begin with
// a line of options (its first word starting "--"): --degrees, --site (the site file
// site.ini) and --help are passed on, other words dropped. After a line "==site==" the rest
// of the input is the site file: kestu.ini, or site.ini under --site.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string queries(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> options;
    bool site_named = false, help = false;
    if (queries.compare(0, 2, "--") == 0) {
        const std::size_t end = queries.find('\n');
        std::istringstream words(queries.substr(0, end));
        for (std::string w; words >> w;) {
            if (w == "--degrees") options.push_back(w);
            if (w == "--help") help = true, options.push_back(w);
            if (w == "--site") site_named = true, options.insert(options.end(), {"--site", "site.ini"});
        }
        queries.erase(0, end == std::string::npos ? queries.size() : end + 1);
    }
    std::map<std::string, std::string> files;
    const std::string mark = "==site==\n";
    const std::size_t at = queries.compare(0, mark.size(), mark) == 0 ? 0 : queries.find("\n" + mark);
    if (at != std::string::npos) {
        const std::size_t from = at == 0 ? mark.size() : at + 1 + mark.size();
        files[site_named ? "site.ini" : "kestu.ini"] = queries.substr(from);
        queries.erase(at == 0 ? 0 : at + 1);
    }
    const fuzz::Outcome o = fuzz::run_eph(queries, options, files);
    // A site file that cannot be used ends the run before any answer, with a failure.
    if (o.status != 0 && o.out.empty()) return 0;
    if (help) {
        if (o.out.compare(0, 6, "Usage:") != 0) {
            std::fprintf(stderr, "finding: --help did not print the usage\n");
            std::abort();
        }
        return 0;
    }
    fuzz::check_eph(o.out, queries);
    return 0;
}
