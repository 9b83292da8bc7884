// The star and orbit catalogues. fincat finds the next record of either file, getstar
// turns a star line into the star record and writes its header block into the script,
// getorbit turns a two-line orbit record into an orbit record (or into the Earth's).
//
// One record counter, linenum, serves both catalogues: the n-th successful call returns
// record n of whichever file it reads. To keep long catalogues linear, each catalogue file
// stays open after a call, positioned just after the last record read, and the next
// call goes on from there as long as the file has not changed (same size and modification
// time) and the record wanted lies after it; otherwise the file is opened afresh and read
// from its start.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/routines.h"
#include "common/state.h"
#include "observe/textline.h"

namespace {

namespace fs = std::filesystem;

struct OpenCatalogue {
    std::FILE* f = nullptr;
    std::uintmax_t size = 0;
    fs::file_time_type mtime{};
    int record = 0;  // number of the last record read; f stands just after it
};

std::map<std::string, OpenCatalogue>& catalogues() {
    static std::map<std::string, OpenCatalogue> open;
    return open;
}

void forget(OpenCatalogue& c) {
    if (c.f) std::fclose(c.f);
    c = OpenCatalogue{};
}

// The end of a catalogue: its '-' marker line, or the end of the file.
[[noreturn]] void end_of_catalogue() {
    std::fputs("closecommport:\n\n", stdout);
    close_catalogues();
    std::exit(0);
}

}  // namespace

void close_catalogues() {
    for (auto& [name, c] : catalogues()) forget(c);
    catalogues().clear();
}

bool fincat(const std::string& name, int lines_per_record, std::string& line1, std::string& line2) {
    OpenCatalogue& c = catalogues()[name];
    std::error_code e1, e2;
    const std::uintmax_t size = fs::file_size(name, e1);
    const fs::file_time_type mtime = fs::last_write_time(name, e2);
    const bool known = !e1 && !e2;
    const bool resume = known && c.f && c.size == size && c.mtime == mtime && c.record <= linenum;
    if (!resume) {
        forget(c);
        c.f = std::fopen(name.c_str(), "rb");
        if (!c.f) {
            std::printf("Can't find file %s\n", name.c_str());
            return false;
        }
        c.size = size;
        c.mtime = mtime;
    }
    ++linenum;

    for (int rec = c.record; rec < linenum; ++rec) {
        for (int k = 0; k < lines_per_record; ++k) {
            std::string& line = (k == 0) ? line1 : line2;
            if (!observe_io::read_line(c.f, line) || line[0] == '-') end_of_catalogue();
        }
    }
    c.record = linenum;
    if (!known) forget(c);  // no way to tell later whether it changed: start afresh then
    return true;
}

namespace {

// Words of a star line: name, (unused), class, RA h m s, Dec d m s, (unused), magnitude.
struct StarLine {
    std::string name, cls;
    double rah = 0, ram = 0, ras = 0, decd = 0, decm = 0, decs = 0, mag = 0;
    bool dec_word_negative = false;
};

bool parse_star(const std::string& line, StarLine& s) {
    std::vector<std::string> w = observe_io::words(line);
    if (w.size() < 11) return false;
    s.name = w[0];
    s.cls = w[2];
    double* const nums[] = {&s.rah, &s.ram, &s.ras, &s.decd, &s.decm, &s.decs};
    for (int k = 0; k < 6; ++k)
        if (!observe_io::to_double(w[3 + k], *nums[k])) return false;
    if (!observe_io::to_double(w[10], s.mag)) return false;
    s.dec_word_negative = w[6][0] == '-';
    return true;
}

}  // namespace

int getstar(catstar* record) {
    if (starnam.empty()) {
        getnum("; Name of catalogue file: ", &starnam, strfmt);
        std::printf("; Using catalog file : <%s>\n", starnam.c_str());
    }
    std::string line, unused;
    if (!fincat(starnam, 1, line, unused)) return -1;

    StarLine s;
    if (!parse_star(line, s)) {
        eskip = 1;
        std::printf(";  SKIPPED unreadable catalogue record %d\n", linenum);
        return 0;
    }

    record->objname = s.name;
    record->vmag = s.mag;
    record->parallax = 0.0;
    record->pm_ra = 0.0;
    record->pm_dec = 0.0;
    record->rad_vel = 0.0;
    record->epoch_jd = 2000.0;

    eskip = 0;
    if (s.rah < eminra) eskip = 1;
    if (s.rah > emaxra) eskip = 1;
    if (s.decd < emindec) eskip = 1;
    if (s.decd > emaxdec) eskip = 1;
    if (s.mag > eminmag) eskip = 1;
    if (s.cls.find(eclass) == std::string::npos) eskip = 1;
    if (eskip) return 0;

    std::printf(";\n;%s\n;\n", line.c_str());
    std::printf("setfilename:%s\n", record->objname.c_str());

    record->epoch_jd = J2000;
    record->ra_rad = 2.0 * PI * (s.rah * 3600.0 + s.ram * 60.0 + s.ras) / 86400.0;
    double dec = (std::abs(s.decd) * 3600.0 + std::abs(s.decm) * 60.0 + std::abs(s.decs)) / RTS;
    bool south = s.decd < 0.0 || s.decm < 0.0 || s.decs < 0.0 || (s.decd == 0.0 && s.dec_word_negative);
    record->dec_rad = south ? -dec : dec;
    return 0;
}

int getorbit(orbelem* record) {
    getnum("Name of orbit catalogue file: ", &orbnam, strfmt);
    std::string line1, line2;
    if (!fincat(orbnam, 2, line1, line2)) return -1;
    std::printf("%s\n", line1.c_str());
    std::printf("%s\n", line2.c_str());

    // Line 1: epoch, inclination, node, perihelion, axis, daily motion.
    // Line 2: eccentricity, mean anomaly, equinox, magnitude, semidiameter, name.
    std::vector<std::string> w1 = observe_io::words(line1);
    std::vector<std::string> w2 = observe_io::words(line2);
    orbelem e = *record;
    double* const first[] = {&e.epoch, &e.incl, &e.node, &e.peri, &e.axis, &e.dmotion};
    double* const second[] = {&e.ecc, &e.anomaly, &e.equinox, &e.mag, &e.semidiam};
    bool ok = w1.size() >= 6 && w2.size() >= 6;
    for (int k = 0; ok && k < 6; ++k) ok = observe_io::to_double(w1[k], *first[k]);
    for (int k = 0; ok && k < 5; ++k) ok = observe_io::to_double(w2[k], *second[k]);
    if (!ok) return -1;  // refused: the main loop reports it and starts a new enquiry

    e.name = w2[5];
    e.series = nullptr;
    e.hlon = 0.0;
    e.hrad = 0.0;
    e.spare = 0.0;
    *record = e;

    if (record->name == "Earth") {
        earth = *record;
        std::fputs("Read in earth orbit\n", stdout);
        return 1;
    }
    return 0;
}
