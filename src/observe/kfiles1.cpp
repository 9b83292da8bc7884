// Observing configuration: the banners, the observer's limits (limits.ini), the fixed
// wide-open mosaic catalogue filters with the grid geometry (mosaic.ini), and the camera
// and exposure command templates (camera.ini, exposure.ini). All four files are read from
// the current directory. Without limits.ini the limits are wide open and a line on
// standard error says so; the other files are skipped silently when missing. A value
// whose line is missing or does not convert stays as it is. Each pass replaces the
// templates of the pass before.
#include <cstdio>
#include <string>

#include "common/constants.h"
#include "common/routines.h"
#include "common/state.h"
#include "observe/textline.h"

using observe_io::read_line;

namespace {

struct InFile {
    std::FILE* f;
    explicit InFile(const char* name) : f(std::fopen(name, "rb")) {}
    ~InFile() {
        if (f) std::fclose(f);
    }
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;
};

void print_banners() {
    std::fputs("\n\n\n\tTresk mod to Varnel's Ephemeris Program v5.4g\n\n", stdout);
    std::fputs("\n\n Version 0.2 : Observing list and Mosaic generator\n\n\n", stdout);
}

// Returns false when there is no limits.ini to read.
bool read_limits() {
    InFile in("limits.ini");
    if (!in.f) return false;
    std::string line;
    double* const numbers[] = {&eminra, &emaxra, &emindec, &emaxdec, &eminmag, &emaxalt};
    for (double* v : numbers) {
        if (!read_line(in.f, line)) return true;
        observe_io::scan_double(line, *v);
    }
    if (!read_line(in.f, line)) return true;
    std::vector<std::string> w = observe_io::words(line);
    if (!w.empty()) eclass = w[0];
    if (!read_line(in.f, line)) return true;
    observe_io::scan_int(line, erangecnt);

    // Range lines: minimum altitude, first azimuth, last azimuth. Ranges whose lines are
    // missing keep the values they had (zero when they never had any).
    std::size_t wanted = erangecnt > 0 ? static_cast<std::size_t>(erangecnt) : 0;
    for (std::size_t i = 0; i < wanted; ++i) {
        if (!read_line(in.f, line)) break;
        if (eminalt.size() <= i) {
            eminalt.resize(i + 1, 0.0);
            eazstart.resize(i + 1, 0.0);
            eazend.resize(i + 1, 0.0);
        }
        double v[3] = {eminalt[i], eazstart[i], eazend[i]};
        std::sscanf(line.c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2]);
        eminalt[i] = v[0];
        eazstart[i] = v[1];
        eazend[i] = v[2];
    }
    if (eminalt.size() < wanted) {
        eminalt.resize(wanted, 0.0);
        eazstart.resize(wanted, 0.0);
        eazend.resize(wanted, 0.0);
    }
    return true;
}

// Appends every line of a template file to its table, one entry per line with its line
// end. A file that ends with a line end yields one more, empty, entry: the read that
// runs into the end of the file.
void read_template(const char* name, const char* echo, std::vector<std::string>& table, int& count) {
    InFile in(name);
    if (!in.f) return;
    std::string line;
    while (!std::feof(in.f)) {
        read_line(in.f, line);
        if (table.size() <= static_cast<std::size_t>(count)) table.resize(static_cast<std::size_t>(count) + 1);
        table[static_cast<std::size_t>(count)] = line;
        std::printf(echo, count, line.c_str());
        ++count;
    }
}

// Each pass replaces the templates: every template line is sent once per use.
void read_templates() {
    cameraini.clear();
    caminicnt = 0;
    exposure.clear();
    expinicnt = 0;
    read_template("camera.ini", "Cameraini cnt = %d val = <%s>\n", cameraini, caminicnt);
    read_template("exposure.ini", "expini cnt = %d val = <%s>\n", exposure, expinicnt);
}

// Arcminutes to radians.
double arcmin_to_rad(double v) { return v / 60.0 / 360.0 * (2.0 * PI); }

void read_mosaic() {
    InFile in("mosaic.ini");
    if (!in.f) return;
    std::string line;
    for (int k = 0; k < 4; ++k) {
        if (!read_line(in.f, line)) break;
        std::printf("S = <%s>\n", line.c_str());
        double v;
        switch (k) {
            case 0:
                if (observe_io::scan_double(line, v)) mosaic_ra = arcmin_to_rad(v);
                break;
            case 1:
                if (observe_io::scan_double(line, v)) mosaic_dec = arcmin_to_rad(v);
                break;
            case 2:
                observe_io::scan_int(line, mosaic_ranum);
                break;
            default:
                observe_io::scan_int(line, mosaic_decnum);
                break;
        }
    }
    std::printf("mosaic_ra = %lf, mosaic_dec = %lf, mosaic_ranum=%d, mosaic_decnum = %d\n", mosaic_ra, mosaic_dec,
                mosaic_ranum, mosaic_decnum);
}

// The horizon without limits.ini: no azimuth range and no maximum altitude short of the
// zenith (the gate still keeps every pointing above the horizon).
void open_horizon() {
    emaxalt = 90.0;
    erangecnt = 0;
    eminalt.clear();
    eazstart.clear();
    eazend.clear();
}

// Catalogue filters that let every record through; class_word is the text every class
// must contain.
void open_filters(const char* class_word) {
    eminra = 0.0;
    emaxra = 24.0;
    emindec = -90.0;
    emaxdec = 90.0;
    eminmag = 20.0;
    eclass = class_word;
}

}  // namespace

int kinit1() {
    print_banners();
    if (!read_limits()) {
        open_filters("");
        open_horizon();
        std::fputs("limits.ini not found: using every right ascension and declination, magnitudes to 20, "
                   "every class, altitudes from 0 to 90 degrees and no azimuth ranges\n",
                   stderr);
    }
    read_templates();
    return 0;
}

int kinit_mosaic() {
    print_banners();
    // The observer's horizon (maximum altitude and azimuth ranges) comes from limits.ini;
    // the catalogue filters are fixed, and the centre must be a star (class word S).
    emaxalt = 90.0;
    if (!read_limits()) {
        open_horizon();
        std::fputs("limits.ini not found: using altitudes from 0 to 90 degrees and no azimuth ranges\n", stderr);
    }
    open_filters("S");
    read_mosaic();
    read_templates();
    return 0;
}
