// The star and orbit catalogues. fincat finds the next record of either file, getstar
// turns a star line into the star record and writes its header block into the script,
// getorbit turns a two-line orbit record into an orbit record (or into the Earth's).
//
// Each catalogue keeps its own record counter: linenum for the star catalogue, session.catalogues.orblinenum
// for the orbit catalogue; the n-th successful call for one returns its record n. Each
// catalogue file is opened once and read in order: it stays open after a call, positioned
// just after the last record read, and the next call goes on from there. A regular file is
// opened afresh and read from its start only when the name no longer leads to the same
// file, unchanged (same device and inode, size, modification and change times), or the
// record wanted lies before the position; a pipe or other stream is never reopened while
// the record wanted lies ahead, since what was read from it cannot be read again.
//
// The end of the star catalogue ends the observing pass and the program; the end of the
// orbit catalogue ends only the enquiry that asked for a record past it.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/object_numbers.h"
#include "common/output.h"
#include "common/output_guard.h"
#include "common/script_file.h"
#include "common/state.h"
#include "observe/chart_file.h"
#include "observe/list_target.h"
#include "observe/observe.h"
#include "observe/observe_session.h"
#include "observe/orbit_record.h"
#include "observe/pass_record.h"
#include "observe/pass_summary.h"
#include "observe/sexagesimal.h"
#include "observe/textline.h"

namespace {

FileId file_id(const struct stat& st) {
    FileId id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    return id;
}

CatalogueFiles& files() { return observe_session.catalogues; }

void forget(OpenCatalogue& c) { c = OpenCatalogue{}; }

// The end of a catalogue: its '-' marker line, or the end of the file.
[[noreturn]] void end_of_catalogue() {
    if (files().prompt_open) std::fputc('\n', stdout);  // the prompt's line is not part of the script
    pass_summary_report();
    {
        ScriptScope in_script;
        emit("closecommport:\n\n");
    }
    chart_pass_end();
    close_catalogues();
    finish(0);
}

// A catalogue that cannot be read to its end: the script is closed, and the run fails.
[[noreturn]] void catalogue_read_error(const std::string& name, int error) {
    warn("cannot read catalogue %s: %s", name.c_str(), std::strerror(error));
    if (files().prompt_open) std::fputc('\n', stdout);
    pass_summary_report();
    {
        ScriptScope in_script;
        emit("closecommport:\n\n");
    }
    chart_pass_end();
    close_catalogues();
    finish(exit_input);
}

}  // namespace

void close_catalogues() { files().open.clear(); }

void end_star_catalogue() { end_of_catalogue(); }

bool fincat(const std::string& name, int lines_per_record, std::string& line1, std::string& line2) {
    int& counter = lines_per_record == 2 ? session.catalogues.orblinenum : linenum;
    OpenCatalogue& c = files().open[name];
    struct stat st;
    const bool known = ::stat(name.c_str(), &st) == 0;
    const bool unchanged = known && c.id == file_id(st);
    const bool resume = c.f && (unchanged || !c.regular) && c.record <= counter;
    if (!resume) {
        forget(c);
        c.f.reset(observe_io::open_readable(name.c_str()));
        if (!c.f) {
            const int error = errno;
            std::printf("Can't find file %s\n", name.c_str());
            warn("cannot open catalogue %s: %s", name.c_str(), std::strerror(error));
            return false;
        }
        struct stat opened;
        if (fstat(fileno(c.f.get()), &opened) == 0) {
            c.id = file_id(opened);
            c.regular = S_ISREG(opened.st_mode);
        }
    }
    const int wanted = counter + 1;

    // The orbit catalogue's records are two lines of the program's own, or one MPC line;
    // it passes over blank lines and MPCORB.DAT's header.
    const bool orbits = lines_per_record == 2;
    for (int rec = c.record; rec < wanted; ++rec) {
        for (int k = 0; k < lines_per_record; ++k) {
            std::string& line = (k == 0) ? line1 : line2;
            bool ended = false;
            for (;;) {
                const observe_io::LineRead got = observe_io::read_bounded_line(c.f.get(), line);
                ended = got == observe_io::LineRead::end;
                if (ended && std::ferror(c.f.get())) catalogue_read_error(name, errno);
                if (ended) break;
                ++c.line;
                if (got == observe_io::LineRead::endless) {
                    warn("%s line %d runs on for more than %zu bytes without a line end: this is not a text file",
                         name.c_str(), c.line, observe_io::max_run_on_bytes);
                    catalogue_read_error(name, EILSEQ);
                }
                if (got == observe_io::LineRead::too_long) {
                    warn("%s line %d: the line is longer than %zu bytes and cannot be read", name.c_str(), c.line,
                         observe_io::max_line_bytes);
                    line.assign(1, '\0');  // an unreadable record
                }
                if (c.line == 1) observe_io::strip_bom(line);
                if (!orbits || !orbit_line_passed_over(c.header, line)) break;
            }
            ended = ended || line[0] == '-';
            if (!ended) {
                if (orbits && k == 0 && one_line_orbit_record(line)) {
                    line2.clear();
                    break;
                }
                continue;
            }
            if (lines_per_record == 1 && files().hold_headers) {
                forget(c);
                files().star_catalogue_ended = true;
                return false;
            }
            if (lines_per_record == 1) end_of_catalogue();
            // The orbit catalogue has no record left: this enquiry gets none.
            forget(c);
            files().orbit_catalogue_ended = true;
            return false;
        }
    }
    c.record = wanted;
    counter = wanted;
    if (!known && c.regular) forget(c);  // no way to tell later whether it changed: start afresh then
    return true;
}

namespace {

// The right-ascension window on the hour word: from eminra to emaxra, or, when the first
// hour is greater than the last, from eminra through 0h to emaxra.
bool right_ascension_inside(double hours) {
    if (eminra <= emaxra) return hours >= eminra && hours <= emaxra;
    return hours >= eminra || hours <= emaxra;
}

// Words of a star line: name, (unused), class, RA h m s, Dec d m s, (unused), magnitude.
// The place may also be written as people write it (observe/sexagesimal.h); it is then
// kept here as its hour (degree) field and the rest in seconds, so that the filters,
// which compare those fields, treat it as they treat the three-number form.
struct StarLine {
    std::string name, cls;
    double rah = 0, ram = 0, ras = 0, decd = 0, decm = 0, decs = 0, mag = 0;
    bool dec_word_negative = false;
};

// The longest reason a SKIPPED line gives, bytes.
constexpr std::size_t SKIP_REASON_BYTES = 300;

const char* const STAR_LAYOUT = "name, designation, class, right ascension, declination, constellation and magnitude";

// At most `bytes` of text, cut between characters, with "..." when cut.
std::string cut_at(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return text.substr(0, cut) + "...";
}

std::string quoted_word(const std::string& w) { return "\"" + cut_at(observe_io::shown(w), 40) + "\""; }

// A name written in quotes keeps its blanks on the line; in the record (and the file names
// made from it) each run of blanks, and any character a file name cannot hold, is '_'.
std::string safe_name(const std::string& text) {
    std::string out;
    bool pending = false;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool unsafe = c < 0x20 || c == 0x7f || c == ' ' || c == '/' || c == '\\' || c == ':' || c == '*' ||
                            c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
        if (unsafe) {
            pending = !out.empty();
            continue;
        }
        if (pending) out.push_back('_');
        pending = false;
        out.push_back(ch);
    }
    return out;
}

// The words of a star line. A first word that begins with a double quote runs to the next
// double quote, blanks included ("M1 Crab Nebula"), and stands for one word.
bool star_words(const std::string& line, std::vector<std::string>& w, std::string& why) {
    std::size_t at = line.find_first_not_of(" \t\r\n");
    if (at == std::string::npos || line[at] != '"') {
        w = observe_io::words(line);
        return true;
    }
    const std::size_t close = line.find('"', at + 1);
    if (close == std::string::npos) {
        why = "the name opened with a double quote has no closing quote";
        return false;
    }
    const std::string name = safe_name(line.substr(at + 1, close - at - 1));
    if (name.empty()) {
        why = "the name in quotes is empty";
        return false;
    }
    if (close + 1 < line.size() && line[close + 1] != ' ' && line[close + 1] != '\t' && line[close + 1] != '\n') {
        why = "the name in quotes runs into the next word: expected a blank after its closing quote";
        return false;
    }
    w = observe_io::words(line.substr(close + 1));
    w.insert(w.begin(), name);
    return true;
}

// The line in the three-number layout: eleven words or more, the place in six numbers.
bool three_number_layout(const std::vector<std::string>& w, StarLine& s) {
    if (w.size() < 11) return false;
    StarLine t;
    double* const nums[] = {&t.rah, &t.ram, &t.ras, &t.decd, &t.decm, &t.decs};
    for (int k = 0; k < 6; ++k)
        if (!observe_io::to_double(w[3 + k], *nums[k])) return false;
    if (!observe_io::to_double(w[10], t.mag)) return false;
    t.dec_word_negative = w[6][0] == '-';
    s.rah = t.rah, s.ram = t.ram, s.ras = t.ras, s.decd = t.decd, s.decm = t.decm, s.decs = t.decs;
    s.mag = t.mag;
    s.dec_word_negative = t.dec_word_negative;
    return true;
}

std::string joined(const std::vector<std::string>& w, std::size_t at, std::size_t n) {
    std::string text = w[at];
    for (std::size_t k = 1; k < n; ++k) text += " " + w[at + k];
    return text;
}

// A place of one to three words for each coordinate, then the constellation and the
// magnitude. Every split of the words is tried, the longest right ascension first.
bool written_places(const std::vector<std::string>& w, StarLine& s) {
    for (std::size_t nra = std::min<std::size_t>(3, w.size() > 3 ? w.size() - 3 : 0); nra >= 1; --nra) {
        double hours = 0, degrees = 0;
        std::string why;
        if (!parse_right_ascension(joined(w, 3, nra), hours, why)) continue;
        const std::size_t d0 = 3 + nra;
        for (std::size_t ndec = std::min<std::size_t>(3, w.size() > d0 ? w.size() - d0 : 0); ndec >= 1; --ndec) {
            if (!parse_declination(joined(w, d0, ndec), degrees, why)) continue;
            const std::size_t m = d0 + ndec + 1;
            if (m >= w.size() || !observe_io::to_double(w[m], s.mag)) continue;
            s.rah = std::floor(hours);
            s.ram = 0.0;
            s.ras = (hours - s.rah) * 3600.0;
            const double whole = std::trunc(std::fabs(degrees));
            s.decd = std::signbit(degrees) ? -whole : whole;
            s.decm = 0.0;
            s.decs = (std::fabs(degrees) - whole) * 3600.0;
            s.dec_word_negative = std::signbit(degrees);
            return true;
        }
    }
    return false;
}

// Why a line is in neither layout: the first word that does not hold what was expected.
std::string unreadable_reason(const std::vector<std::string>& w) {
    if (w.size() < 3)
        return std::to_string(w.size()) + (w.size() == 1 ? " word" : " words") + ": expected " + STAR_LAYOUT;
    // Eleven words' worth with one missing before the place: the designation left out.
    if (w.size() == 10) {
        bool numbers = true;
        double x = 0;
        for (std::size_t k = 2; k < 8; ++k) numbers = numbers && observe_io::to_double(w[k], x);
        if (numbers && observe_io::to_double(w[9], x))
            return "10 words, the third a number: expected " + std::string(STAR_LAYOUT) +
                   " (is a word left out? a missing designation is written -)";
    }
    double hours = 0, degrees = 0;
    std::string why;
    // The word a reason names (none when the line ends before it).
    const auto at_word = [&](std::size_t k) { return k < w.size() ? "word " + std::to_string(k + 1) + ": " : ""; };
    // One or two bare numbers where the three-number form needs three, followed by what
    // plainly comes next (a signed declination; the constellation and the magnitude): the
    // reason is theirs alone, not that of the words after them.
    const auto bare_numbers = [&](std::size_t k) {
        std::size_t n = 0;
        double x = 0;
        while (n < 3 && k + n < w.size() && observe_io::to_double(w[k + n], x)) ++n;
        return n == 1 || n == 2 ? n : 0;
    };
    const std::size_t nra = read_right_ascension(w, 3, hours, why);
    if (nra == 0) {
        const std::size_t n = bare_numbers(3);
        if (n > 0 && 3 + n < w.size() && (w[3 + n][0] == '+' || w[3 + n][0] == '-'))
            parse_right_ascension(joined(w, 3, n), hours, why);
        return at_word(3) + why;
    }
    const std::size_t d0 = 3 + nra;
    const std::size_t ndec = read_declination(w, d0, degrees, why);
    if (ndec == 0) {
        const std::size_t n = bare_numbers(d0);
        double mag = 0;
        if (n > 0 && d0 + n + 2 == w.size() && observe_io::to_double(w.back(), mag))
            parse_declination(joined(w, d0, n), degrees, why);
        return at_word(d0) + why;
    }
    const std::size_t m = d0 + ndec + 1;
    if (m >= w.size()) return "the line ends after the declination: expected the constellation and the magnitude";
    return "word " + std::to_string(m + 1) + " " + quoted_word(w[m]) + ": expected the magnitude, a decimal number";
}

// Reads a star line; false with why (the word at fault and what was expected) when it
// cannot be read.
bool parse_star(const std::string& line, StarLine& s, std::string& why) {
    if (line.find('\0') != std::string::npos) {
        // What follows the byte cannot be told apart; a line too long to read comes as one.
        why =
            line[0] == '\0' && line.size() <= 2
                ? "the line is longer than " + std::to_string(observe_io::max_line_bytes) + " bytes or holds a NUL byte"
                : "the line holds a NUL byte";
        return false;
    }
    std::vector<std::string> w;
    if (!star_words(line, w, why)) return false;
    if (w.size() >= 3) {
        s.name = w[0];
        s.cls = w[2];
    }
    if (three_number_layout(w, s) || written_places(w, s)) return true;
    why = cut_at(unreadable_reason(w), SKIP_REASON_BYTES);
    return false;
}

// The first catalogue limit that the record fails, in words for the script ("declination
// -52.7 below -35"); empty when the record passes them all. The limits compare the hour and
// degree fields; the words give the whole value.
std::string failed_filter(const StarLine& s, bool south) {
    const double ra_h = s.rah + s.ram / 60.0 + s.ras / 3600.0;
    const double dec_abs = std::abs(s.decd) + std::abs(s.decm) / 60.0 + std::abs(s.decs) / 3600.0;
    const double dec_deg = south ? -dec_abs : dec_abs;
    char words[200];
    if (eminra > emaxra && s.rah < eminra && s.rah > emaxra)
        std::snprintf(words, sizeof words, "right ascension %.2fh outside %gh through 0h to %gh", ra_h, eminra, emaxra);
    else if (eminra <= emaxra && s.rah < eminra)
        std::snprintf(words, sizeof words, "right ascension %.2fh below %gh", ra_h, eminra);
    else if (eminra <= emaxra && s.rah > emaxra)
        std::snprintf(words, sizeof words, "right ascension %.2fh above %gh", ra_h, emaxra);
    else if (s.decd < emindec)
        std::snprintf(words, sizeof words, "declination %.1f below %g", dec_deg, emindec);
    else if (s.decd > emaxdec)
        std::snprintf(words, sizeof words, "declination %.1f above %g", dec_deg, emaxdec);
    else if (s.mag > eminmag)
        std::snprintf(words, sizeof words, "magnitude %g fainter than %g", s.mag, eminmag);
    else if (s.cls.find(eclass) == std::string::npos)
        std::snprintf(words, sizeof words, "class %.40s without %.40s", s.cls.c_str(), eclass.c_str());
    else
        return "";
    return words;
}

// A body line of the star catalogue (`planet NAME`, `orbit NAME`): the body as the
// list's target, judged by the catalogue filters at its place at the start of its slot
// (J2000, light time taken off), with the record's magnitude where it gives one; its
// class is the line's first word. The script gets the header block of a star.
int body_record(const std::string& line, const std::string& word, const std::string& name, catstar* record) {
    ListTarget t;
    std::string why;
    bool ok = false;
    if (objnum == object_mosaic)
        why = "a mosaic is built around a star, not around a planet or an orbit";
    else
        ok = word == "planet" ? planet_target(name, t, why) : orbit_target(orbnam, name, t, why);
    observe_session.list.target = ListTarget{};
    if (!ok) {
        eskip = 1;
        pass_record_unreadable();
        ScriptScope in_script;
        emit(";  SKIPPED catalogue record %d: %s\n", linenum, why.c_str());
        return 0;
    }
    double ra_rad = 0.0, dec_rad = 0.0;
    target_mean_place(t, list_slot_start(), ra_rad, dec_rad);
    const double ra_h = ra_rad * 12.0 / PI;
    const double dec_deg = dec_rad * 180.0 / PI;
    StarLine s;
    s.name = t.name;
    s.cls = word;
    s.rah = std::floor(ra_h);
    s.ram = std::floor((ra_h - s.rah) * 60.0);
    s.ras = (ra_h - s.rah) * 3600.0 - s.ram * 60.0;
    const double dec_abs = std::fabs(dec_deg);
    s.decd = std::trunc(dec_deg);
    s.decm = std::floor((dec_abs - std::fabs(s.decd)) * 60.0);
    s.decs = (dec_abs - std::fabs(s.decd)) * 3600.0 - s.decm * 60.0;
    s.mag = t.has_mag ? t.orbit.mag : -HUGE_VAL;  // no magnitude: the magnitude filter passes it

    record->objname = t.name;
    record->vmag = t.has_mag ? t.orbit.mag : 0.0;
    const std::string failed = failed_filter(s, dec_deg < 0.0);
    if (!failed.empty()) {
        eskip = 1;
        pass_record_filtered(record->objname, ra_rad, dec_rad, failed);
        ScriptScope in_script;
        emit(";  FILTERED %s: %s\n", record->objname.c_str(), failed.c_str());
        return 0;
    }
    // The place reduced for the chart: where the body stands at its slot's start.
    *record = catstar{t.name, J2000, ra_rad, dec_rad, 0.0, 0.0, 0.0, 0.0, record->vmag};
    eskip = 0;
    observe_session.list.target = t;
    if (files().hold_headers) {
        files().held_header = ";\n;" + line + "\n;\nsetfilename:" + file_safe_name(t.name) + "\n";
        return 0;
    }
    ScriptScope in_script;
    emit(";\n;%s\n;\n", line.c_str());
    emit("setfilename:%s\n", file_safe_name(t.name).c_str());
    return 0;
}

}  // namespace

int getstar(catstar* record) {
    if (starnam.empty()) {
        getnum("; Name of catalogue file: ", &starnam, strfmt);
        guard_input(starnam);
        std::printf("; Using catalog file : <%s>\n", starnam.c_str());
    }
    std::string line, unused;
    if (!fincat(starnam, 1, line, unused)) return -1;
    pass_record_read();

    std::string body_word, body_name;
    if (body_line(line, body_word, body_name)) return body_record(line, body_word, body_name, record);
    observe_session.list.target = ListTarget{};

    StarLine s;
    std::string unreadable;
    if (!parse_star(line, s, unreadable)) {
        eskip = 1;
        pass_record_unreadable();
        ScriptScope in_script;
        emit(";  SKIPPED unreadable catalogue record %d: %s\n", linenum, unreadable.c_str());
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
    if (!right_ascension_inside(s.rah)) eskip = 1;
    if (s.decd < emindec) eskip = 1;
    if (s.decd > emaxdec) eskip = 1;
    if (s.mag > eminmag) eskip = 1;
    if (s.cls.find(eclass) == std::string::npos) eskip = 1;
    const bool south = s.decd < 0.0 || s.decm < 0.0 || s.decs < 0.0 || (s.decd == 0.0 && s.dec_word_negative);
    const double ra_rad = 2.0 * PI * (s.rah * 3600.0 + s.ram * 60.0 + s.ras) / 86400.0;
    const double dec_abs = (std::abs(s.decd) * 3600.0 + std::abs(s.decm) * 60.0 + std::abs(s.decs)) / RTS;
    if (eskip) {
        const std::string why = failed_filter(s, south);
        pass_record_filtered(record->objname, ra_rad, south ? -dec_abs : dec_abs, why);
        ScriptScope in_script;
        emit(";  FILTERED %s: %s\n", record->objname.c_str(), why.c_str());
        return 0;
    }

    if (files().hold_headers) {
        files().held_header = ";\n;" + line + "\n;\nsetfilename:" + record->objname + "\n";
    } else {
        ScriptScope in_script;
        emit(";\n;%s\n;\n", line.c_str());
        emit("setfilename:%s\n", record->objname.c_str());
    }

    record->epoch_jd = J2000;
    record->ra_rad = ra_rad;
    record->dec_rad = south ? -dec_abs : dec_abs;
    observe_session.list.target.star = *record;  // the record as a list target, for a planner
    return 0;
}

int getorbit(orbelem* record) {
    getnum("Name of orbit catalogue file: ", &orbnam, strfmt);
    guard_input(orbnam);
    std::string line1, line2;
    files().prompt_open = true;
    files().orbit_catalogue_ended = false;
    const bool found = fincat(orbnam, 2, line1, line2);
    files().prompt_open = false;
    // cppcheck-suppress knownConditionTrueFalse ; fincat sets it when the catalogue ends
    if (files().orbit_catalogue_ended) {
        std::fputc('\n', stdout);  // ends the prompt's line
        warn("the orbit catalogue %s has no record %d", orbnam.c_str(), session.catalogues.orblinenum + 1);
        return 2;
    }
    if (!found) return -1;
    std::printf("%s\n", line1.c_str());
    if (!line2.empty()) std::printf("%s\n", line2.c_str());

    orbelem e;
    std::string why;
    if (!orbit_from_record(line1, line2, e, why)) {
        // refused: the main loop reports it and starts a new enquiry
        if (line2.empty())
            warn("orbit catalogue %s record %d: %s", orbnam.c_str(), session.catalogues.orblinenum, why.c_str());
        return -1;
    }
    *record = e;

    if (record->name == "Earth") {
        earth = *record;
        std::fputs("Read in earth orbit\n", stdout);
        return 1;
    }
    return 0;
}
