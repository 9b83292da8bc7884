/*
 * Reads orbital elements from a catalogue in which a record is either the program's own two lines
 * or one Minor Planet Center line, and finds a body there by name. find_orbit_record walks the
 * file and gives each line first to orbit_line_passed_over, which carries the header's state, so
 * lines must arrive in file order. mpc_line_kind then settles both whether a second line belongs
 * to the record and which parser reads it. The parsed name is compared last, and the first record
 * that answers ends the search.
 */
#include "observe/orbit_record.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "observe/textline.h"

namespace {

bool blank_line(const std::string& line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// The program's own two lines.
bool two_line_record(const std::string& line1, const std::string& line2, orbelem& out, std::string& why) {
    const std::vector<std::string> w1 = observe_io::words(line1);
    const std::vector<std::string> w2 = observe_io::words(line2);
    orbelem e{};
    double* const first[] = {&e.epoch, &e.incl, &e.node, &e.peri, &e.axis, &e.dmotion};
    double* const second[] = {&e.ecc, &e.anomaly, &e.equinox, &e.mag, &e.semidiam};
    // The word counts are tested first, so the loops below index only words that exist; words
    // after the sixth are ignored.
    bool ok = w1.size() >= 6 && w2.size() >= 6;
    for (int k = 0; ok && k < 6; ++k) ok = observe_io::to_double(w1[k], *first[k]);
    for (int k = 0; ok && k < 5; ++k) ok = observe_io::to_double(w2[k], *second[k]);
    // A NUL byte in either line spoils the record even when all eleven numbers convert.
    if (line1.find('\0') != std::string::npos || line2.find('\0') != std::string::npos) ok = false;
    if (!ok) {
        why = "not two lines of six numbers, and five numbers and a name";
        return false;
    }
    e.name = w2[5];
    e.series = nullptr;
    out = e;
    why.clear();
    return true;
}

// Folds A to Z only, so the result does not depend on the locale and other characters must match
// byte for byte.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_text(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Whether text holds part, letters of either case being the same.
bool holds(const std::string& text, const std::string& part) {
    if (part.size() > text.size()) return false;
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < part.size() && lower(text[i + k]) == lower(part[k])) ++k;
        if (k == part.size()) return true;
    }
    return false;
}

}  // namespace

bool one_line_orbit_record(const std::string& line) {
    const MpcKind k = mpc_line_kind(line);
    return k == MpcKind::comet || k == MpcKind::minor_planet;
}

bool orbit_line_passed_over(MpcorbHeader& header, const std::string& line) {
    // Called before the blank test and not inside the ||, so that the header's state sees blank
    // lines too.
    const bool in_header = header.header_line(line);
    return in_header || blank_line(line);
}

bool orbit_from_record(const std::string& line1, const std::string& line2, orbelem& e, std::string& why) {
    switch (mpc_line_kind(line1)) {
    case MpcKind::comet: return parse_mpc_comet(line1, e, why);
    case MpcKind::minor_planet: return parse_mpc_minor_planet(line1, e, why);
    default: return two_line_record(line1, line2, e, why);
    }
}

bool orbit_name_matches(const std::string& record_name, const std::string& wanted) {
    std::string name;
    for (char c : wanted) name += c == '_' ? ' ' : c;
    const std::string whole = trimmed(record_name);
    // An empty name would otherwise equal an empty record name or an empty part outside the
    // brackets.
    if (name.empty()) return false;
    if (same_text(whole, name)) return true;
    const std::size_t open = whole.find('(');
    // The closing bracket is looked for after the opening one, so a stray ')' earlier in the name
    // is not taken for the pair.
    const std::size_t close = open == std::string::npos ? std::string::npos : whole.find(')', open);
    if (close == std::string::npos) return false;
    const std::string inside = whole.substr(open + 1, close - open - 1);
    // For "(4) Vesta", open is 0 and close is 2: inside is "4", and the blanks around the rest are
    // trimmed to leave "Vesta".
    const std::string outside = trimmed(whole.substr(0, open) + " " + whole.substr(close + 1));
    return same_text(inside, name) || same_text(outside, name);
}

bool find_orbit_record(const std::string& file, const std::string& wanted, orbelem& e, std::string& why) {
    std::FILE* f = observe_io::open_readable(file.c_str());
    if (!f) {
        why = "the orbit catalogue " + file + " cannot be opened: " + std::strerror(errno);
        return false;
    }
    MpcorbHeader header;
    bool first = true;
    // The next line that is not passed over; false at the end marker or the file's end.
    auto next = [&](std::string& line) {
        while (observe_io::read_line(f, line)) {
            // Only the file's first line can carry a byte order mark; it goes before the header
            // test, which would otherwise see it as part of the text.
            if (first) observe_io::strip_bom(line);
            first = false;
            if (orbit_line_passed_over(header, line)) continue;
            // Blank lines were skipped above, so line[0] exists. The header's line of dashes was
            // skipped as well, and does not count as the end marker.
            return line[0] != '-';
        }
        return false;
    };
    // A record that answers holds the name in its lines: the others are not read further
    // (MPCORB.DAT has more than a million).
    std::string blanks;
    for (char c : wanted) blanks += c == '_' ? ' ' : c;
    std::string line1, line2, unused;
    bool found = false;
    while (!found && next(line1)) {
        line2.clear();
        // A one-line record leaves line2 empty; a pair whose second line is absent ends the
        // search.
        if (!one_line_orbit_record(line1) && !next(line2)) break;
        // This is a cheap filter and not the decision: a wanted "4" may be found inside a number,
        // and orbit_name_matches settles it on the parsed name.
        if (!holds(line1, blanks) && !holds(line2, blanks)) continue;
        orbelem candidate{};
        if (orbit_from_record(line1, line2, candidate, unused) && orbit_name_matches(candidate.name, wanted)) {
            e = candidate;
            found = true;
        }
    }
    // The error flag belongs to the open stream, so it is read before fclose. It matters only when
    // nothing was found.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (found) return true;
    why = failed ? "the orbit catalogue " + file + " cannot be read to its end"
                 : "no body named " + wanted + " in the orbit catalogue " + file;
    return false;
}
