// Observing list end to end: the whole program, run in a child process, reads a star
// catalogue of N records that all pass the catalogue filters and the gate and writes the
// script to /dev/null. Wall time per run; compare the 100000-star run with the
// 10000-star run to see that the cost per record does not grow with the record number.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/output.h"
#include "console/console.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
}

// A directory with the site, limits, templates, the catalogue and the replies.
fs::path prepare(int n, const char* interval_days) {
    fs::path dir = fs::temp_directory_path() / ("kestu-obslist-" + std::to_string(getpid()) + "-" + std::to_string(n));
    fs::create_directories(dir);
    write(dir / "kestu.ini", "5.7133\n43.9317\n650\n10\n935\n2\n69.2\n");
    // Every record passes: all hours, all declinations, magnitudes to 20, class "S";
    // no azimuth ranges and a maximum altitude of 90 degrees, so the gate accepts all.
    write(dir / "limits.ini", "0\n24\n-90\n90\n20\n90\nS\n0\n");
    write(dir / "camera.ini", "opencommport:\nsetcooler:-20\n");
    write(dir / "exposure.ini", "setfilter:L\nexpose:120\n");
    std::string cat;
    cat.reserve(static_cast<std::size_t>(n) * 56);
    char line[128];
    for (int i = 0; i < n; ++i) {
        int h = i % 24, m = (i / 24) % 60, s = (i * 7) % 60;
        int d = (i * 37) % 179 - 89, dm = (i * 13) % 60, ds = (i * 29) % 60;
        std::snprintf(line, sizeof line, "Star%06d HD%d S %02d %02d %02d.5 %+03d %02d %02d.0 Xx %.1f\n", i, i, h, m, s,
                      d, dm, ds, (i % 150) / 10.0);
        cat += line;
    }
    cat += "-\n";
    write(dir / "stars.cat", cat);
    // Date, time, interval, a count beyond the catalogue (its end marker ends the run),
    // object 88 and the catalogue name.
    write(dir / "replies.txt",
          std::string("2024\n3\n15\n21\n0\n0\n") + interval_days + "\n" + std::to_string(n + 10) + "\n88\nstars.cat\n");
    return dir;
}

int run_child(const fs::path& dir) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(90);
        int in = open("replies.txt", O_RDONLY);
        int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) _exit(91);
        dup2(in, 0);
        dup2(out, 1);
        try {
            kestu_main();
        } catch (const SessionEnd& end) {
            _exit(end.status);
        }
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

void observing_list(benchmark::State& state, const char* interval_days) {
    const int n = static_cast<int>(state.range(0));
    fs::path dir = prepare(n, interval_days);
    // The machine is shared, so the child's processor time (user + system) is reported
    // beside the wall time.
    auto child_cpu = [] {
        rusage ru{};
        getrusage(RUSAGE_CHILDREN, &ru);
        return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + 1e-6 * (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
    };
    const double cpu0 = child_cpu();
    for (auto _ : state) {
        int status = run_child(dir);
        if (status != 0) state.SkipWithError("the program did not end with status 0");
    }
    state.counters["child_cpu_s"] = (child_cpu() - cpu0) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
    fs::remove_all(dir);
}

// Slots of 8.6 s: the gate's checks over the slot see its two ends only.
void BM_ObservingList(benchmark::State& state) { observing_list(state, "0.0001"); }
// Slots of 10 minutes: 21 instants a target, where the whole-slot check costs most.
void BM_ObservingList10Minutes(benchmark::State& state) { observing_list(state, "0.0069444"); }

}  // namespace

BENCHMARK(BM_ObservingList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ObservingList10Minutes)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
