// A planned night end to end: the whole program, run in a child process, plans a
// catalogue of N records spread over the sky (all passing the catalogue filters) over a
// 12-hour night of 10-minute slots (72 slots) at Haute-Provence in December, with a
// twilight rule and an airmass rule, in each order, and writes the script to /dev/null.
// Wall time per run, and the child's processor time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/output.h"
#include "common/state.h"
#include "console/console.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
}

fs::path prepare(int n) {
    fs::path dir = fs::temp_directory_path() / ("kestu-plan-" + std::to_string(getpid()) + "-" + std::to_string(n));
    fs::create_directories(dir);
    write(dir / "kestu.ini", "5.7133\n43.9317\n650\n10\n935\n2\n69.2\n");
    write(dir / "limits.ini", "0\n24\n-90\n90\n20\n85\nS\n3\n25 0 120\n15 120 240\n30 240 360\n");
    write(dir / "camera.ini", "opencommport:\nsetcooler:-20\n");
    write(dir / "exposure.ini", "setfilter:L\nexpose:120\n");
    std::string cat;
    char line[128];
    for (int i = 0; i < n; ++i) {
        // Uniform on the sphere: right ascension by the golden angle, sine of the
        // declination evenly spaced.
        const double ra_h = std::fmod(i * 0.6180339887 * 24.0, 24.0);
        const double dec = std::asin(-1.0 + (2.0 * i + 1.0) / n) * 180.0 / M_PI;
        const int h = static_cast<int>(ra_h), m = static_cast<int>((ra_h - h) * 60.0);
        const double s = ((ra_h - h) * 60.0 - m) * 60.0;
        const double a = std::fabs(dec);
        const int d = static_cast<int>(a), dm = static_cast<int>((a - d) * 60.0);
        const double ds = ((a - d) * 60.0 - dm) * 60.0;
        std::snprintf(line, sizeof line, "Star%06d HD%d S %02d %02d %04.1f %c%02d %02d %04.1f Xx %.1f\n", i, i, h, m, s,
                      dec < 0 ? '-' : '+', d, dm, ds, (i % 150) / 10.0);
        cat += line;
    }
    cat += "-\n";
    write(dir / "stars.cat", cat);
    write(dir / "replies.txt", "2026\n12\n16\n17\n30\n0\n0.00694444444\n72\n88\nstars.cat\n");
    return dir;
}

int run_child(const fs::path& dir, NightState::Order order) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(90);
        int in = open("replies.txt", O_RDONLY);
        int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) _exit(91);
        dup2(in, 0);
        dup2(out, 1);
        const char* name = order == NightState::Order::most       ? "most"
                           : order == NightState::Order::priority ? "priority"
                                                                  : "list";
        write(dir / "night.ini", std::string("twilight -12\nairmass 2.5\norder ") + name + "\n");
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

void planned(benchmark::State& state, NightState::Order order) {
    const int n = static_cast<int>(state.range(0));
    fs::path dir = prepare(n);
    auto child_cpu = [] {
        rusage ru{};
        getrusage(RUSAGE_CHILDREN, &ru);
        return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + 1e-6 * (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
    };
    const double cpu0 = child_cpu();
    for (auto _ : state) {
        if (run_child(dir, order) != 0) state.SkipWithError("the program did not end with status 0");
    }
    state.counters["child_cpu_s"] = (child_cpu() - cpu0) / static_cast<double>(state.iterations());
    fs::remove_all(dir);
}

void BM_PlannedNightPriority(benchmark::State& state) { planned(state, NightState::Order::priority); }
void BM_PlannedNightMost(benchmark::State& state) { planned(state, NightState::Order::most); }
void BM_ListNight(benchmark::State& state) { planned(state, NightState::Order::list); }

}  // namespace

BENCHMARK(BM_PlannedNightPriority)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlannedNightMost)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ListNight)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
