/*
 * Turns single lines of the MPC's comet and minor planet files into orbelem records, and
 * recognises which kind of line it has been given. mpc_line_kind judges a line by its shape alone,
 * MpcorbHeader uses it to step over a header block, and the two parsers then cut the line into
 * fixed columns. Each parser gathers its field errors in a Problems list and writes the record to
 * the caller only when that list is empty. The finished records carry no series, so kepler.cpp
 * places them by two-body motion from the elements stored here.
 */
#include "orbits/mpc_elements.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "common/constants.h"
#include "common/decimal_number.h"

namespace {

// The line without its line end.
std::string_view body(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Columns first..last (1-based, inclusive); a short line gives what it has.
std::string_view columns(std::string_view line, int first, int last) {
    // Columns 15 to 18 give from = 14 and a length of 18 - 14 = 4. The test below is needed
    // because substr throws when its start lies beyond the end; a length that runs past the end is
    // merely cut short.
    const std::size_t from = static_cast<std::size_t>(first - 1);
    if (from >= line.size()) return {};
    return line.substr(from, static_cast<std::size_t>(last) - from);
}

// Strips blanks only, and returns a view into the caller's text, so the result must not outlive
// the line.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Also true for the empty view that columns gives when the line ends before the field.
bool blank(std::string_view s) { return trimmed(s).empty(); }

// The distances an orbit may have: a perihelion deep inside the Sun (below 0.0001 au) or
// an orbit beyond the Sun's reach (100,000 au) is a misread line.
constexpr double kLeastDistance = 1e-4, kGreatestDistance = 1e5;
// Message text for the two limits above; it has to be changed together with them.
constexpr const char* kDistanceRange = "0.0001 to 100000 au";
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The orbit types of the comet file: C long-period, P periodic, D defunct, X uncertain,
// I interstellar, A an asteroid on a comet's orbit.
bool comet_type(char c) { return c == 'C' || c == 'P' || c == 'D' || c == 'X' || c == 'I' || c == 'A'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
// False for an empty text, so a blank field never counts as a number and std::stoi is not called
// on nothing.
bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!is_digit(c)) return false;
    return true;
}

// Digits and letters of base 62 as the MPC packs them: 0-9, A-Z 10-35, a-z 36-61.
int base62(char c) {
    if (is_digit(c)) return c - '0';
    if (is_upper(c)) return c - 'A' + 10;
    if (is_lower(c)) return c - 'a' + 36;
    return -1;
}

// The callers take any result above 0 as valid, so an unknown letter must stay at or below 0.
int century_of(char c) {
    switch (c) {
    case 'I': return 1800;
    case 'J': return 1900;
    case 'K': return 2000;
    default: return -1;
    }
}

// Month 1-9, A-C; day 1-9, A-V (10 to 31).
int packed_month(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'C') return c - 'A' + 10;
    return -1;
}
// 'V' is the 22nd letter, so it gives 21 + 10 = 31; '0' is refused, as there is no day 0. Whether
// the month has such a day is left to days_in_month.
int packed_day(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'V') return c - 'A' + 10;
    return -1;
}

// Julian rule up to 1582, Gregorian after it: 1500 is a leap year, 1700 is not. The reform year
// itself is no leap year under either rule, so the change can fall between whole years here, while
// mpc_calendar_jd has to split 1582 by the day.
bool leap(int year) {
    if (year < 1583) return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;  // no such month: no day is in it
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// Looks at the characters only, with the size tested first so that the indexing stays inside the
// view. K232V, a 31 February, has the right shape; mpc_packed_date is what refuses it.
bool packed_epoch_shape(std::string_view s) {
    return s.size() == 5 && century_of(s[0]) > 0 && is_digit(s[1]) && is_digit(s[2]) && packed_month(s[3]) > 0 &&
           packed_day(s[4]) > 0;
}

// The problems found in a line, each naming its field and columns.
class Problems {
public:
    void add(const std::string& what) { list_.push_back(what); }
    bool any() const { return !list_.empty(); }
    // Joins the problems in the order they were found, so one message reports every bad field of
    // the line.
    std::string text() const {
        std::string out;
        for (const std::string& p : list_) {
            if (!out.empty()) out += "; ";
            out += p;
        }
        return out;
    }

private:
    std::vector<std::string> list_;
};

std::string where(const char* field, int first, int last) {
    return std::string(field) + " (columns " + std::to_string(first) + "-" + std::to_string(last) + ")";
}

// A field that must hold a number; NaN when it is missing or unreadable (noted).
// The MPC writes its numbers with digits, a point and a sign only (no exponent).
bool mpc_number(std::string_view text, double& v) {
    return text.find_first_of("eE") == std::string_view::npos && decimal_number(text, v);
}

// A missing field yields NaN, which the callers' range checks skip; the field is then reported
// once as missing and not a second time as out of range.
double required_number(std::string_view line, int first, int last, const char* field, Problems& p) {
    const std::string_view text = trimmed(columns(line, first, last));
    double v = NAN;
    if (text.empty())
        p.add(where(field, first, last) + " is missing");
    else if (!mpc_number(text, v))
        p.add(where(field, first, last) + " \"" + std::string(text) + "\" is not a number");
    return v;
}

// A field that may be blank (NaN then); unreadable text is a problem.
double optional_number(std::string_view line, int first, int last, const char* field, Problems& p) {
    const std::string_view text = trimmed(columns(line, first, last));
    double v = NAN;
    if (!text.empty() && !mpc_number(text, v))
        p.add(where(field, first, last) + " \"" + std::string(text) + "\" is not a number");
    return v;
}

// An angle of the elements: 0 to 360 degrees (the inclination 0 to 180).
void check_angle(double v, double top, int first, int last, const char* field, Problems& p) {
    if (std::isnan(v)) return;  // already noted
    // Both ends are allowed, so 360 passes as well as 0.
    if (!(v >= 0.0 && v <= top)) {
        char text[64];
        std::snprintf(text, sizeof text, " %g is outside 0 to %g degrees", v, top);
        p.add(where(field, first, last) + text);
    }
}

// What no line of either file may hold.
bool unreadable_bytes(std::string_view line, std::string& why) {
    // The parsers run this before cutting any columns: a tab is one character where the layout
    // counts several, so every later field would be read from the wrong place. The first such byte
    // decides the message.
    for (char c : line) {
        if (c == '\0') {
            why = "the line holds a NUL byte";
            return true;
        }
        if (c == '\t') {
            why = "the line holds a tab: the MPC's fields stand in fixed columns, padded with blanks";
            return true;
        }
    }
    return false;
}

// Sets the fields that no MPC line supplies. The parsers start from a copy of the caller's record,
// so a series pointer left in it has to be cleared: position() in kepler.cpp prefers a series to
// the elements. The equinox tells position() which equator and ecliptic the angles refer to.
void fill_common(orbelem& e) {
    e.equinox = J2000;
    e.semidiam = 0.0;
    e.series = nullptr;
    e.hlon = 0.0;
    e.hrad = 0.0;
    e.spare = 0.0;
}

// A comet's designation from columns 1-12: "1P", "73P-B", "C/1995 O1", "P/1993 F2-B".
std::string comet_designation(std::string_view line) {
    // Three fields are read: the periodic number, the orbit type and the packed provisional
    // designation. A number takes precedence over the provisional form, and the fragment letter is
    // added to either.
    const std::string_view number = trimmed(columns(line, 1, 4));
    const std::string_view type = columns(line, 5, 5);
    const std::string_view provisional = columns(line, 6, 12);
    std::string fragment;
    if (provisional.size() == 7 && is_lower(provisional[6]))
        fragment = std::string("-") + static_cast<char>(provisional[6] - 'a' + 'A');
    if (all_digits(number)) {
        // Drops leading zeros but keeps the last digit: 0073 with type P gives 73P, and 0000 would
        // still leave one 0.
        std::size_t lead = 0;
        while (lead + 1 < number.size() && number[lead] == '0') ++lead;
        return std::string(number.substr(lead)) + std::string(type) + fragment;
    }
    if (provisional.size() == 7 && century_of(provisional[0]) > 0 && all_digits(provisional.substr(1, 2)) &&
        is_upper(provisional[3]) && base62(provisional[4]) >= 0 && is_digit(provisional[5])) {
        // J95O010 with type C gives year 1900 + 95, half-month letter O and order 0 * 10 + 1,
        // hence C/1995 O1. The seventh character is a fragment only when it is a lower-case
        // letter.
        const int year = century_of(provisional[0]) + (provisional[1] - '0') * 10 + (provisional[2] - '0');
        const int order = base62(provisional[4]) * 10 + (provisional[5] - '0');
        return std::string(type) + "/" + std::to_string(year) + " " + provisional[3] + std::to_string(order) + fragment;
    }
    // Neither form fits, so the columns are returned as they stand; the function has no failure
    // result.
    return std::string(trimmed(columns(line, 1, 12)));
}

}  // namespace

// The day may carry a fraction and is simply added at the end, so day 0 of March means the last
// day of February. January and February count as months 13 and 14 of the year before, which puts
// the leap day at the end of the counted year. Dates before 15 October 1582 are taken as Julian.
double mpc_calendar_jd(int year, int month, double day) {
    const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15.0)));
    int y = year, m = month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    int b = 0;
    if (gregorian) {
        // floor division: the years before 1 count down through 0 and the negatives
        const int a = static_cast<int>(std::floor(y / 100.0));
        // The Gregorian correction, left at 0 for Julian dates. For 2000 January 1.5, y = 1999 and
        // m = 13, so a = 19 and b = 2 - 19 + 4 = -13. The sum below is then 2452653 + 428 + 1.5 -
        // 13 - 1524.5 = 2451545.0.
        b = 2 - a + static_cast<int>(std::floor(a / 4.0));
    }
    // The factor 30.6001 in place of 30.6 keeps a product that should be whole, such as 5 * 30.6 =
    // 153, from rounding to just below it and losing a day in the floor.
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + day + b - 1524.5;
}

// Five packed characters, optionally followed by digits of a decimal day: K239D is 2023 September
// 13, and K239D25 is the same day plus 0.25. jd is written only on success.
bool mpc_packed_date(std::string_view packed, double& jd) {
    if (packed.size() < 5 || !packed_epoch_shape(packed.substr(0, 5))) return false;
    const int year = century_of(packed[0]) + (packed[1] - '0') * 10 + (packed[2] - '0');
    const int month = packed_month(packed[3]);
    const int day = packed_day(packed[4]);
    // The shape test lets K232U through, a 30 February, so the day is compared with the real
    // length of the month.
    if (day > days_in_month(year, month)) return false;
    const std::string_view digits = packed.substr(5);
    double fraction = 0.0;
    if (!digits.empty()) {
        if (!all_digits(digits)) return false;
        const std::string text = "0." + std::string(digits);
        if (!decimal_number(text, fraction)) return false;
    }
    jd = mpc_calendar_jd(year, month, day + fraction);
    return true;
}

// Tries the numbered forms, then the survey and provisional ones, and returns the trimmed text
// itself when none fits, so the caller gets a name in every case.
std::string mpc_unpacked_designation(std::string_view packed) {
    const std::string_view d = trimmed(packed);
    // Numbered: five characters, the first of base 62 for the ten-thousands, or '~' and
    // four of base 62 beyond 619999.
    if (d.size() == 5 && d[0] == '~') {
        // The four characters are read as one base 62 number counted from 620000: ~0000 is
        // (620000) and ~000z is (620061).
        long n = 0;
        for (char c : d.substr(1)) {
            const int v = base62(c);
            if (v < 0) return std::string(d);
            n = n * 62 + v;
        }
        return "(" + std::to_string(620000 + n) + ")";
    }
    if (d.size() == 5 && base62(d[0]) >= 0 && all_digits(d.substr(1))) {
        // A0345 gives 10 * 10000 + 345, hence (100345). The largest value here, z9999, is 619999,
        // just below where the '~' form begins.
        const long n = base62(d[0]) * 10000L + std::stol(std::string(d.substr(1)));
        return "(" + std::to_string(n) + ")";
    }
    if (d.size() == 7) {
        // Survey designations: 2040 P-L, 3138 T-1 .. T-3.
        const std::string_view survey = d.substr(0, 3);
        const char* tag = survey == "PLS"   ? "P-L"
                          : survey == "T1S" ? "T-1"
                          : survey == "T2S" ? "T-2"
                          : survey == "T3S" ? "T-3"
                                            : nullptr;
        if (tag && all_digits(d.substr(3))) return std::string(d.substr(3)) + " " + tag;
        // Provisional: century, year, half-month letter, cycle count (base 62 then a
        // digit), second letter.
        if (century_of(d[0]) > 0 && all_digits(d.substr(1, 2)) && is_upper(d[3]) && base62(d[4]) >= 0 &&
            is_digit(d[5]) && is_upper(d[6])) {
            const int year = century_of(d[0]) + (d[1] - '0') * 10 + (d[2] - '0');
            // K07Tf8A has f = 41, so the cycle is 41 * 10 + 8 = 418 and the name 2007 TA418. A
            // cycle of 0 is not written: J95X00A is 1995 XA.
            const int cycle = base62(d[4]) * 10 + (d[5] - '0');
            std::string out = std::to_string(year) + " " + d[3] + d[6];
            if (cycle > 0) out += std::to_string(cycle);
            return out;
        }
    }
    return std::string(d);
}

// The first matching test wins, and none of them reads the elements, so a line can be given a kind
// here and still be refused by its parser. The size tests come before the direct indexing: 19
// characters for line[18], 26 for line[25].
MpcKind mpc_line_kind(std::string_view line) {
    line = body(line);
    if (line.substr(0, 34) == "MINOR PLANET CENTER ORBIT DATABASE" || line.substr(0, 5) == "Des'n")
        return MpcKind::mpcorb_header;
    const std::string_view bare = trimmed(line);
    if (bare.size() >= 40 && bare.find_first_not_of('-') == std::string_view::npos && line.front() == '-')
        return MpcKind::mpcorb_rule;

    if (line.size() >= 19) {
        const std::string_view number = columns(line, 1, 4);
        const char type = line[4];
        const bool number_ok = blank(number) || all_digits(trimmed(number));
        if (number_ok && comet_type(type) && columns(line, 13, 14) == "  " && all_digits(columns(line, 15, 18)) &&
            line[18] == ' ')
            return MpcKind::comet;
    }
    if (line.size() >= 26) {
        const std::string_view designation = columns(line, 1, 7);
        bool designation_ok = !blank(designation);
        // A blank inside the designation fails this test, since only the outer blanks are trimmed
        // away.
        for (char c : trimmed(designation)) designation_ok = designation_ok && (base62(c) >= 0 || c == '~');
        if (designation_ok && line[7] == ' ' && line[19] == ' ' && packed_epoch_shape(columns(line, 21, 25)) &&
            line[25] == ' ')
            return MpcKind::minor_planet;
    }
    return MpcKind::other;
}

// Returns true for each line that belongs to the header, the closing rule included. Lines must be
// passed in file order. The first one decides: unless it is a header line, the state goes straight
// to done and that line is already data. Inside the header only the rule matters, so text there
// that resembles an orbit is still skipped.
bool MpcorbHeader::header_line(std::string_view line) {
    switch (state_) {
    case State::start:
        if (mpc_line_kind(line) != MpcKind::mpcorb_header) {
            state_ = State::done;
            return false;
        }
        state_ = State::inside;
        return true;
    case State::inside:
        if (mpc_line_kind(line) == MpcKind::mpcorb_rule) state_ = State::done;
        return true;
    case State::done: break;
    }
    return false;
}

// On failure out keeps its old contents and why lists all the field problems together; a NUL or a
// tab is reported alone, before any field is read.
bool parse_mpc_comet(std::string_view line, orbelem& out, std::string& why) {
    line = body(line);
    if (unreadable_bytes(line, why)) return false;
    Problems p;
    const char type = line.size() >= 5 ? line[4] : ' ';
    if (!comet_type(type)) p.add("the orbit type (column 5) is not one of C, P, D, X, I, A");

    // Perihelion: year, month, decimal day.
    const std::string_view year_text = trimmed(columns(line, 15, 18));
    const std::string_view month_text = trimmed(columns(line, 20, 21));
    int year = 0, month = 0;
    if (!all_digits(year_text) || year_text.size() != 4)
        p.add(where("the perihelion year", 15, 18) + (year_text.empty() ? " is missing" : " is not a year"));
    else
        year = std::stoi(std::string(year_text));
    // The digit test must come first, as std::stoi throws on text without a number. The assignment
    // inside the condition sets month for the range test beside it and for the date computed
    // further down.
    if (!all_digits(month_text) || (month = std::stoi(std::string(month_text))) < 1 || month > 12)
        p.add(where("the perihelion month", 20, 21) + (month_text.empty() ? " is missing" : " is not 1 to 12"));
    const double day = required_number(line, 23, 29, "the perihelion day", p);
    // The range is looser than the calendar and is not checked against the month; a day just
    // outside the month still gives a definite instant, because mpc_calendar_jd only adds it.
    if (!std::isnan(day) && !(day >= 0.0 && day < 32.0))
        p.add(where("the perihelion day", 23, 29) + " is outside 0 to 32");

    const double q = required_number(line, 31, 39, "the perihelion distance", p);
    if (!std::isnan(q) && !(q >= kLeastDistance && q <= kGreatestDistance))
        p.add(where("the perihelion distance", 31, 39) + " is outside " + kDistanceRange);
    const double ecc = required_number(line, 42, 49, "the eccentricity", p);
    if (!std::isnan(ecc) && !(ecc >= 0.0 && ecc <= 100.0))
        p.add(where("the eccentricity", 42, 49) + " is outside 0 to 100");
    const double peri = required_number(line, 52, 59, "the argument of perihelion", p);
    check_angle(peri, 360.0, 52, 59, "the argument of perihelion", p);
    const double node = required_number(line, 62, 69, "the ascending node", p);
    check_angle(node, 360.0, 62, 69, "the ascending node", p);
    const double incl = required_number(line, 72, 79, "the inclination", p);
    check_angle(incl, 180.0, 72, 79, "the inclination", p);

    // The epoch of the elements: a date YYYYMMDD, or blank.
    const std::string_view epoch = trimmed(columns(line, 82, 89));
    // This date is checked but not stored: e.epoch takes the time of perihelion instead, from
    // which kepler.cpp counts its days.
    if (!epoch.empty()) {
        bool ok = epoch.size() == 8 && all_digits(epoch);
        if (ok) {
            const int m = std::stoi(std::string(epoch.substr(4, 2))), d = std::stoi(std::string(epoch.substr(6, 2)));
            ok = m >= 1 && m <= 12 && d >= 1 && d <= days_in_month(std::stoi(std::string(epoch.substr(0, 4))), m);
        }
        if (!ok) p.add(where("the epoch", 82, 89) + " \"" + std::string(epoch) + "\" is not a date YYYYMMDD");
    }
    const double h = optional_number(line, 92, 95, "the magnitude H", p);
    // Only the check matters here: the slope has no place in the record, but unreadable text in it
    // still rejects the line.
    optional_number(line, 97, 100, "the slope G", p);
    if (p.any()) {
        why = p.text();
        return false;
    }

    // Working on a copy leaves the caller's record whole until every field is set.
    orbelem e = out;
    const double t = mpc_calendar_jd(year, month, day);
    e.epoch = t;
    e.incl = incl;
    e.node = node;
    e.peri = peri;
    e.ecc = ecc;
    // The ellipse's mean anomaly is 0 at perihelion; the parabola and hyperbola take q.
    e.axis = ecc < 1.0 ? q / (1.0 - ecc) : q;
    // A zero motion makes ellipse() in kepler.cpp derive it from the axis. With q = 0.9 and e =
    // 0.9 the axis is 9, and the motion becomes 0.9856 / 27, about 0.0365 degrees a day.
    e.anomaly = 0.0;
    e.dmotion = 0.0;
    e.mag = h;
    const std::string_view name = trimmed(columns(line, 103, 158));
    e.name = name.empty() ? comet_designation(line) : std::string(name);
    fill_common(e);
    out = e;
    why.clear();
    return true;
}

// Follows the same contract as parse_mpc_comet, but the line gives the mean anomaly at an epoch,
// the daily motion and the semi-major axis, so nothing has to be derived from a perihelion.
bool parse_mpc_minor_planet(std::string_view line, orbelem& out, std::string& why) {
    line = body(line);
    if (unreadable_bytes(line, why)) return false;
    Problems p;
    const std::string_view designation = trimmed(columns(line, 1, 7));
    if (designation.empty()) p.add(where("the designation", 1, 7) + " is missing");
    const double h = optional_number(line, 9, 13, "the magnitude H", p);
    optional_number(line, 15, 19, "the slope G", p);
    // Just five columns are read, so the decimal day that mpc_packed_date also accepts cannot
    // occur here.
    const std::string_view epoch_text = trimmed(columns(line, 21, 25));
    double epoch = NAN;
    if (epoch_text.empty())
        p.add(where("the epoch", 21, 25) + " is missing");
    else if (!mpc_packed_date(epoch_text, epoch))
        p.add(where("the epoch", 21, 25) + " \"" + std::string(epoch_text) +
              "\" is not a packed date (century I, J or K, year, month 1-C, day 1-V)");
    const double anomaly = required_number(line, 27, 35, "the mean anomaly", p);
    check_angle(anomaly, 360.0, 27, 35, "the mean anomaly", p);
    const double peri = required_number(line, 38, 46, "the argument of perihelion", p);
    check_angle(peri, 360.0, 38, 46, "the argument of perihelion", p);
    const double node = required_number(line, 49, 57, "the ascending node", p);
    check_angle(node, 360.0, 49, 57, "the ascending node", p);
    const double incl = required_number(line, 60, 68, "the inclination", p);
    check_angle(incl, 180.0, 60, 68, "the inclination", p);
    const double ecc = required_number(line, 71, 79, "the eccentricity", p);
    // The upper end is excluded: at e = 1 the kepler.cpp code would take the axis for a perihelion
    // distance.
    if (!std::isnan(ecc) && !(ecc >= 0.0 && ecc < 1.0))
        p.add(where("the eccentricity", 71, 79) + " is outside 0 to 1: the file holds ellipses only");
    const double motion = required_number(line, 81, 91, "the mean daily motion", p);
    // Zero is refused as well, since ellipse() would take it as a sign to compute the motion from
    // the axis.
    if (!std::isnan(motion) && !(motion > 0.0)) p.add(where("the mean daily motion", 81, 91) + " is not above 0");
    const double axis = required_number(line, 93, 103, "the semi-major axis", p);
    if (!std::isnan(axis) && !(axis >= kLeastDistance && axis <= kGreatestDistance))
        p.add(where("the semi-major axis", 93, 103) + " is outside " + kDistanceRange);
    if (p.any()) {
        why = p.text();
        return false;
    }

    orbelem e = out;
    e.epoch = epoch;
    e.incl = incl;
    e.node = node;
    e.peri = peri;
    e.axis = axis;
    e.dmotion = motion;
    e.ecc = ecc;
    e.anomaly = anomaly;
    // NaN when the magnitude field is blank, which is not an error.
    e.mag = h;
    const std::string_view name = trimmed(columns(line, 167, 194));
    e.name = name.empty() ? mpc_unpacked_designation(designation) : std::string(name);
    fill_common(e);
    out = e;
    why.clear();
    return true;
}
