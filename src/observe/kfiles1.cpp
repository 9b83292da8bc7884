// Observing configuration: the banners, the observer's limits (limits.ini), the fixed
// wide-open mosaic catalogue filters with the grid geometry (mosaic.ini), and the camera
// and exposure command templates (camera.ini, exposure.ini) with the control program's
// "wait until" lines (wait.ini, optional), the night's rules (night.ini, optional,
// observe/night_file.h) and the measured horizon profile (the file night.ini names, or
// horizon.txt; observe/horizon_file.h). All the files are read from
// the current directory. Without limits.ini the limits are wide open and a line on
// standard error says so; the other files are skipped silently when missing. A value
// whose line is missing stays as it is; a line that does not give its value is reported
// on standard error and leaves the value as it is; a file that exists but cannot be read
// ends the program. Each pass replaces the templates of the pass before.
#include <climits>
#include <cstdio>
#include <string>

#include "common/constants.h"
#include "common/output.h"
#include "common/script_file.h"
#include "common/state.h"
#include "observe/horizon_file.h"
#include "observe/night_file.h"
#include "observe/observe.h"
#include "observe/textline.h"

using observe_io::ConfigFile;
using observe_io::number_text;
using observe_io::Value;

namespace {

void print_banners() {
    std::fputs("\n\n\n\tTresk mod to Varnel's Ephemeris Program v5.4g\n\n", stdout);
    std::fputs("\n\n Version 0.2 : Observing list and Mosaic generator\n\n\n", stdout);
}

// A number at the start of the next line; false at the end of the file. A line that
// does not begin with a number is reported and leaves the value.
bool read_number(ConfigFile& f, const char* what, double& v) {
    std::string line;
    if (!f.next(line)) return false;
    double x = 0.0;
    if (observe_io::first_double(line, x) == Value::ok)
        v = x;
    else
        f.report(line, std::string(what) + " is not a number", "keeping " + number_text(v));
    return true;
}

// The same for a count; a negative count is reported and used (it means none).
bool read_count(ConfigFile& f, const char* what, int& v) {
    std::string line;
    if (!f.next(line)) return false;
    long long x = 0;
    if (observe_io::first_integer(line, x) != Value::ok || x < INT_MIN || x > INT_MAX) {
        f.report(line, std::string(what) + " is not an integer", "keeping " + std::to_string(v));
        return true;
    }
    v = static_cast<int>(x);
    if (v < 0) f.report(line, std::string(what) + " is negative", "none used");
    return true;
}

// Returns false when there is no limits.ini to read.
bool read_limits() {
    ConfigFile in("limits.ini");
    if (!in.is_open()) return false;
    std::string line;
    struct Limit {
        double* v;
        const char* what;
    };
    const Limit numbers[] = {{&eminra, "lowest right ascension"}, {&emaxra, "highest right ascension"},
                             {&emindec, "lowest declination"},    {&emaxdec, "highest declination"},
                             {&eminmag, "faintest magnitude"},    {&emaxalt, "highest altitude"}};
    for (const Limit& l : numbers)
        if (!read_number(in, l.what, *l.v)) return true;
    if (!in.next(line)) return true;
    std::vector<std::string> w = observe_io::words(line);
    if (!w.empty()) eclass = w[0];
    if (!read_count(in, "number of ranges", erangecnt)) return true;
    const int count_line = in.line_number();

    // Range lines: minimum altitude, first azimuth, last azimuth. Room is made for the
    // lines actually read, whatever the count announces; ranges whose lines are missing
    // keep the values they had.
    const std::size_t wanted = erangecnt > 0 ? static_cast<std::size_t>(erangecnt) : 0;
    std::size_t i = 0;
    for (; i < wanted; ++i) {
        if (!in.next(line)) break;
        if (eminalt.size() <= i) {
            eminalt.resize(i + 1, 0.0);
            eazstart.resize(i + 1, 0.0);
            eazend.resize(i + 1, 0.0);
        }
        double* const v[3] = {&eminalt[i], &eazstart[i], &eazend[i]};
        std::vector<std::string> nums = observe_io::words(line);
        bool all = nums.size() >= 3;
        for (std::size_t k = 0; k < 3; ++k) {
            double x = 0.0;
            if (k < nums.size() && observe_io::to_double(nums[k], x))
                *v[k] = x;
            else
                all = false;
        }
        if (!all)
            in.report(line, "a range needs three numbers (minimum altitude, first and last azimuth)",
                      "using " + number_text(*v[0]) + " " + number_text(*v[1]) + " " + number_text(*v[2]));
    }
    if (i < wanted)
        warn("limits.ini line %d announces %d ranges, the file gives %zu; the others keep their values", count_line,
             erangecnt, i);
    return true;
}

// Appends every line of a template file to its table, one entry per line with its line
// end. A file that ends with a line end yields one more, empty, entry: the read that
// runs into the end of the file.
void read_template(const char* name, const char* echo, std::vector<std::string>& table, int& count) {
    ConfigFile in(name);
    if (!in.is_open()) return;
    std::string line;
    for (bool more = true; more;) {
        more = in.next(line);  // false at the end of the file: the empty entry
        if (line.find('\0') != std::string::npos) {
            in.report(line, "a command line cannot hold a NUL byte", "the line is left out");
            continue;
        }
        if (table.size() <= static_cast<std::size_t>(count)) table.resize(static_cast<std::size_t>(count) + 1);
        table[static_cast<std::size_t>(count)] = line;
        std::printf(echo, count, line.c_str());
        ++count;
        if (!line.empty() && line.back() != '\n') break;  // the last line, without a line end
    }
}

// Each pass replaces the templates: every template line is sent once per use.
void read_templates() {
    cameraini.clear();
    caminicnt = 0;
    exposure.clear();
    expinicnt = 0;
    session.templates.waitini.clear();
    session.templates.waitinicnt = 0;
    read_template("camera.ini", "Cameraini cnt = %d val = <%s>\n", cameraini, caminicnt);
    read_template("exposure.ini", "expini cnt = %d val = <%s>\n", exposure, expinicnt);
    read_template("wait.ini", "waitini cnt = %d val = <%s>\n", session.templates.waitini, session.templates.waitinicnt);
}

// Arcminutes to radians.
double arcmin_to_rad(double v) { return v / 60.0 / 360.0 * (2.0 * PI); }

// Radians to arcminutes, for messages.
double rad_to_arcmin(double v) { return v * 60.0 * 360.0 / (2.0 * PI); }

// A grid step, arcminutes on the line, radians in the variable.
void mosaic_step(const ConfigFile& in, const std::string& line, const char* what, double& v) {
    double x = 0.0;
    if (observe_io::first_double(line, x) == Value::ok)
        v = arcmin_to_rad(x);
    else
        in.report(line, std::string(what) + " is not a number", "keeping " + number_text(rad_to_arcmin(v)));
}

void mosaic_count(const ConfigFile& in, const std::string& line, const char* what, int& v) {
    long long x = 0;
    if (observe_io::first_integer(line, x) != Value::ok || x < INT_MIN || x > INT_MAX) {
        in.report(line, std::string(what) + " is not an integer", "keeping " + std::to_string(v));
        return;
    }
    v = static_cast<int>(x);
    if (v < 0) in.report(line, std::string(what) + " is negative", "the mosaic has no tiles");
}

void read_mosaic() {
    ConfigFile in("mosaic.ini");
    if (!in.is_open()) return;
    std::string line;
    for (int k = 0; k < 4; ++k) {
        if (!in.next(line)) break;
        std::printf("S = <%s>\n", line.c_str());
        switch (k) {
        case 0: mosaic_step(in, line, "right-ascension step", mosaic_ra); break;
        case 1: mosaic_step(in, line, "declination step", mosaic_dec); break;
        case 2: mosaic_count(in, line, "tiles each side in right ascension", mosaic_ranum); break;
        default: mosaic_count(in, line, "tiles each side in declination", mosaic_decnum); break;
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

void print_template_line(const std::string& entry) {
    const char* text = entry.c_str();  // up to a NUL byte
    if (*text == '\0') return;
    emit("%s", text);
    if (text[std::char_traits<char>::length(text) - 1] != '\n') emit("\n");
}

int kinit1() {
    print_banners();
    if (!read_limits()) {
        open_filters("");
        open_horizon();
        warn(
            "limits.ini not found: using every right ascension and declination, magnitudes to 20, "
            "every class, altitudes from 0 to 90 degrees and no azimuth ranges");
    }
    read_templates();
    read_night_file();
    load_horizon_profile();
    return 0;
}

int kinit_mosaic() {
    print_banners();
    // The observer's horizon (maximum altitude and azimuth ranges) comes from limits.ini;
    // the catalogue filters are fixed, and the centre must be a star (class word S).
    emaxalt = 90.0;
    if (!read_limits()) {
        open_horizon();
        warn("limits.ini not found: using altitudes from 0 to 90 degrees and no azimuth ranges");
    }
    open_filters("S");
    read_mosaic();
    read_templates();
    read_night_file();
    load_horizon_profile();
    return 0;
}
