/*
 * Reads the night's rules from night.ini into session.night, one rule a line. read_night_file
 * starts from a default NightState and hands each line to parse_night_line, which works on a copy
 * and commits it only when the whole rule is good. A refused line is reported with the reason the
 * parser gives. The string given carries the accepted keywords from line to line so that a repeat
 * is refused. The session gets the new rules only after the reading loop, and without a file it
 * gets the defaults.
 */
#include "observe/night_file.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "common/output.h"
#include "observe/textline.h"

namespace {

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The line without its comment and line end.
std::string without_comment(const std::string& line) {
    // The cut is made before any rule is looked at, so a '#' or ';' inside a horizon file's name
    // ends the name there.
    const std::size_t end = line.find_first_of("#;\r\n");
    return end == std::string::npos ? line : line.substr(0, end);
}

// number_in recognises this exact value and then words its message without an upper end.
constexpr double HUGE_AIRMASS = 1e300;  // no upper bound

struct Bounds {
    double low, high;
    bool low_open;  // the low end itself is refused
};

// Reads values[k] as a number within b; why says what is wrong.
bool number_in(const std::vector<std::string>& w, std::size_t k, const char* what, const Bounds& b, double& out,
               std::string& why) {
    // Parsed into a local first, so out keeps its value when the word is refused.
    double x = 0.0;
    if (!observe_io::to_double(w[k], x)) {
        why = std::string(what) + " is not a number: " + w[k];
        return false;
    }
    // With low_open the low end itself fails: a Moon width of 0 is refused, while a Moon distance
    // of 0 passes.
    if (x < b.low || (b.low_open && x == b.low) || x > b.high) {
        if (b.high == HUGE_AIRMASS) {
            why = std::string(what) + " must be at least " + observe_io::number_text(b.low) + ", not " + w[k];
            return false;
        }
        why = std::string(what) + " must be " + (b.low_open ? "above " : "from ") + observe_io::number_text(b.low) +
              (b.low_open ? " and at most " : " to ") + observe_io::number_text(b.high) + ", not " + w[k];
        return false;
    }
    out = x;
    return true;
}

bool count_is(const std::vector<std::string>& w, std::size_t n, std::string& why) {
    // The keyword is not counted. w must hold at least that word, or the unsigned subtraction
    // would wrap.
    const std::size_t got = w.size() - 1;
    if (got == n) return true;
    why = w[0] + " takes " + std::to_string(n) + (n == 1 ? " value" : " values") + ", the line gives " +
          std::to_string(got);
    return false;
}

}  // namespace

// The Sun distance, the order and the horizon file do not count here: a file giving only those has
// no rule in force.
bool night_rules_in_force(const NightState& night) {
    return night.have_twilight || night.have_moon || night.have_airmass || night.have_meridian;
}

// An empty or comment-only line returns early with no keyword and changes nothing. Otherwise ok is
// set false at once and turns true only at the end, so each early return in between is a refusal.
NightLine parse_night_line(const std::string& line, NightState& night, std::string& given) {
    NightLine r;
    const std::string text = without_comment(line);
    if (text.find('\0') != std::string::npos) {
        r.ok = false;
        r.why = "a rule cannot hold a NUL byte";
        return r;
    }
    std::vector<std::string> w = observe_io::words(text);
    if (w.empty()) return r;
    const std::string key = lower(w[0]);
    r.keyword = key;
    r.ok = false;
    // Keywords are stored with a blank on both sides, so one can match only as a whole word.
    if (given.find(" " + key + " ") != std::string::npos) {
        r.why = key + " is given twice";
        return r;
    }
    // All values go into this copy. A moon line with a good distance but a bad width therefore
    // leaves night untouched.
    NightState n = night;
    std::string& why = r.why;
    bool good = false;
    if (key == "twilight") {
        // count_is must come first: number_in indexes the words without checking, and && stops
        // before it when one is absent.
        good = count_is(w, 1, why) &&
               number_in(w, 1, "the twilight's Sun altitude", {NIGHT_TWILIGHT_MIN_DEG, NIGHT_TWILIGHT_MAX_DEG, false},
                         n.twilight_deg, why);
        n.have_twilight = good;
    } else if (key == "moon") {
        // The width's low end is open because moon_required_distance_deg divides by it.
        good = count_is(w, 2, why) &&
               number_in(w, 1, "the distance from a full Moon", {0.0, NIGHT_MOON_MAX_DEG, false}, n.moon_distance_deg,
                         why) &&
               number_in(w, 2, "the width in days", {0.0, NIGHT_MOON_MAX_WIDTH_DAYS, true}, n.moon_width_days, why);
        n.have_moon = good;
    } else if (key == "airmass") {
        good = count_is(w, 1, why) &&
               number_in(w, 1, "the largest airmass", {NIGHT_AIRMASS_MIN, HUGE_AIRMASS, false}, n.airmass_max, why);
        n.have_airmass = good;
    } else if (key == "meridian") {
        good = count_is(w, 2, why) &&
               number_in(w, 1, "the minutes before transit", {0.0, NIGHT_MERIDIAN_MAX_MIN, false},
                         n.meridian_before_min, why) &&
               number_in(w, 2, "the minutes after transit", {0.0, NIGHT_MERIDIAN_MAX_MIN, false}, n.meridian_after_min,
                         why);
        n.have_meridian = good;
    } else if (key == "sun") {
        // No flag goes with this rule; only the distance is stored.
        good = count_is(w, 1, why) &&
               number_in(w, 1, "the distance from the Sun", {0.0, NIGHT_SUN_MAX_DEG, false}, n.sun_distance_deg, why);
    } else if (key == "order") {
        if (count_is(w, 1, why)) {
            const std::string o = lower(w[1]);
            if (o == "list")
                n.order = NightState::Order::list;
            else if (o == "priority")
                n.order = NightState::Order::priority;
            else if (o == "most")
                n.order = NightState::Order::most;
            else
                why = "the order must be list, priority or most, not " + w[1];
            // why starts empty for each line, so it is still empty here only if one of the three
            // names matched.
            good = why.empty();
        }
    } else if (key == "horizon") {
        // The file's name is the rest of the line: it may hold blanks.
        std::size_t from = text.find_first_not_of(" \t");
        // Works on the text, not the words, to keep blanks inside the name. For "horizon my
        // site.txt" from is first 7, the blank after the keyword, and to is 18; from then moves to
        // 8 and the name is the 11 characters from there. With the keyword alone from is npos, and
        // with only blanks after it to lies before from.
        from = text.find_first_of(" \t", from);
        std::size_t to = text.find_last_not_of(" \t");
        if (from == std::string::npos || to == std::string::npos || to < from) {
            why = "horizon takes the name of a file, the line gives none";
        } else {
            from = text.find_first_not_of(" \t", from);
            n.horizon_file = text.substr(from, to + 1 - from);
            good = true;
        }
    } else {
        why = "unknown rule " + w[0] + " (twilight, moon, airmass, meridian, sun, order or horizon)";
    }
    if (!good) return r;
    r.ok = true;
    // The only place where night and given change, so a refused line leaves no trace in either.
    night = n;
    given += " " + key + " ";
    return r;
}

void read_night_file() {
    NightState night;
    // No rule of the file sets plan_file, and the whole state is replaced at the end, so it has to
    // be carried over.
    night.plan_file = session.night.plan_file;
    observe_io::ConfigFile in("night.ini");
    if (in.is_open()) {
        std::string line, given;
        while (in.next(line)) {
            if (in.too_long()) in.fail(line, "the line is too long to be a rule");
            // Checked before the first line is parsed, so that the message names the encoding and
            // not an unknown rule.
            if (in.line_number() == 1) {
                if (const char* encoding = observe_io::wide_encoding(line))
                    in.fail_file(std::string("the file is written in ") + encoding + ", not in UTF-8 or ASCII");
            }
            const NightLine r = parse_night_line(line, night, given);
            if (!r.ok) in.fail(line, r.why);
        }
    }
    session.night = night;
}
