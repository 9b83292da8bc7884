#include "observe/chart_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/output.h"
#include "common/script_file.h"
#include "common/state.h"
#include "observe/night_chart.h"
#include "observe/pass_record.h"
#include "observe/pass_summary.h"

namespace {

std::string base_path;            // the name given on the command line
std::FILE* first_file = nullptr;  // opened at the start, written by the first pass
int passes = 0;                   // charts written or attempted
bool failed = false;

// A failed chart ends the run with status 1, but only after the script file, whose own
// closing would otherwise be skipped, has been written out.
void close_at_exit() {
    if (!chart_files_close()) {
        script_file_close();
        std::fflush(stdout);
        std::_Exit(exit_input);
    }
}

// The pass just ended, in the terms of the chart.
ChartPass chart_pass(int number) {
    ChartPass p;
    p.number = number;
    p.site = {tlong, glat, height};
    p.limits.max_alt_deg = emaxalt;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(erangecnt < 0 ? 0 : erangecnt),
                                                std::min({eminalt.size(), eazstart.size(), eazend.size()}));
    for (std::size_t i = 0; i < n; ++i) p.limits.ranges.push_back({eminalt[i], eazstart[i], eazend[i]});
    if (pass_record.mosaic) {
        for (const RecordedTarget& t : pass_record.targets) {
            if (t.accepted)
                ++p.counts.observed;
            else
                ++p.counts.rejected;
        }
        p.counts.read = pass_record.has_centre ? 1 : 0;
    } else {
        p.counts = {pass_tally.read, pass_tally.observed, pass_tally.rejected + pass_tally.sun, pass_tally.filtered,
                    pass_tally.unreadable};
    }
    return p;
}

bool write_all(std::FILE* f, const std::string& text) {
    errno = 0;
    const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    return wrote && flushed;
}

}  // namespace

std::string chart_file_name(const std::string& path, int n) {
    if (n <= 1) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string suffix = "-" + std::to_string(n);
    if (!has_ext) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

bool chart_file_open(const std::string& path, std::string& error) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = std::strerror(errno ? errno : ENOENT);
        return false;
    }
    first_file = f;
    base_path = path;
    passes = 0;
    failed = false;
    pass_record_enable(true);
    static bool registered = false;
    if (!registered) {
        std::atexit(close_at_exit);
        registered = true;
    }
    return true;
}

void chart_pass_end() {
    if (!pass_record.active) return;
    pass_record.active = false;
    const int number = ++passes;
    const std::string name = chart_file_name(base_path, number);
    const std::string svg = night_chart_svg(pass_record, chart_pass(number));
    std::FILE* f = nullptr;
    if (number == 1) {
        f = first_file;
        first_file = nullptr;
    } else {
        errno = 0;
        f = std::fopen(name.c_str(), "w");
        if (!f) {
            warn("cannot open the chart file %s: %s", name.c_str(), std::strerror(errno ? errno : ENOENT));
            failed = true;
            return;
        }
    }
    if (!f) return;
    const bool wrote = write_all(f, svg);
    const int write_errno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!wrote || !closed) {
        warn("the chart file %s was not written completely: %s", name.c_str(),
             std::strerror(write_errno ? write_errno : (errno ? errno : EIO)));
        failed = true;
    }
}

bool chart_files_close() {
    if (first_file) {  // no pass in the run: no chart
        std::fclose(first_file);
        first_file = nullptr;
        std::remove(base_path.c_str());
    }
    return !failed;
}

void chart_files_reset() {
    if (first_file) std::fclose(first_file);
    first_file = nullptr;
    base_path.clear();
    passes = 0;
    failed = false;
    pass_record_reset();
}
