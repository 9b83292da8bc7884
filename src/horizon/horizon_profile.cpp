/*
 * Turns the text of a measured horizon into points sorted by azimuth, and interpolates an altitude
 * from them. The parser cuts the text into lines, has each one classified as a point, nothing or a
 * problem, and carries on after a bad line so that one pass reports them all. It then sorts the
 * points and closes the circle at 0 and 360. The lookup is a binary search that relies on this
 * order, so a profile built in another way must be sorted too.
 */
#include "horizon/horizon_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/decimal_number.h"

namespace {

bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

// The text of a line for a message: control bytes shown as '?', at most 60 bytes.
std::string shown(std::string_view line) {
    std::string out;
    // Without the cast, bytes above 0x7f would be negative where char is signed, and UTF-8 text
    // would turn into question marks.
    for (char c : line.substr(0, 60)) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
    if (line.size() > 60) out += "...";
    return out;
}

std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// One line of the file, its comment removed: a point, nothing, or a problem.
enum class LineRead { point, empty, problem };
// Writes p only for a point and why only for a problem, so the caller must look at the result
// first.
LineRead read_point(std::string_view line, HorizonPoint& p, std::string& why) {
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    // A run of separators counts as one, so "10, 5" gives two fields.
    while (i < line.size()) {
        while (i < line.size() && separator(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !separator(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    if (fields.empty()) return LineRead::empty;
    const std::string expected = "expected an azimuth and an altitude in decimal degrees";
    if (fields.size() != 2) {
        why = "\"" + shown(line) + "\": " + expected + ", found " + std::to_string(fields.size()) +
              (fields.size() == 1 ? " value" : " values");
        return LineRead::problem;
    }
    double az = 0, alt = 0;
    if (!decimal_number(fields[0], az)) {
        why = "\"" + shown(fields[0]) + "\" is not a number: " + expected;
        return LineRead::problem;
    }
    if (!decimal_number(fields[1], alt)) {
        why = "\"" + shown(fields[1]) + "\" is not a number: " + expected;
        return LineRead::problem;
    }
    // The negated test also rejects NaN, for which both comparisons are false.
    if (!(az >= 0.0 && az <= 360.0)) {
        why = "azimuth " + number_text(az) + " is outside 0 to 360 degrees";
        return LineRead::problem;
    }
    if (!(alt >= -90.0 && alt <= 90.0)) {
        why = "altitude " + number_text(alt) + " is outside -90 to 90 degrees";
        return LineRead::problem;
    }
    p = {az, alt};
    return LineRead::point;
}

}  // namespace

bool parse_horizon_profile(std::string_view text, HorizonProfile& out, std::vector<HorizonProblem>& problems) {
    // Left in place, the mark would stick to the first number and make it unreadable.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<HorizonPoint> points;
    bool all_read = true;
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        const std::string_view line = text.substr(at, end - at);
        ++number;
        // CR LF is stepped over as one line end; otherwise the line numbers in the messages would
        // run ahead of the file's.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        at = end + 1;

        HorizonPoint p{};
        std::string why;
        switch (read_point(line, p, why)) {
        case LineRead::point: points.push_back(p); break;
        case LineRead::empty: break;
        case LineRead::problem:
            problems.push_back({number, why});
            all_read = false;
            break;
        }
    }
    // Counted before the ends are added: a single point at azimuth 90 would otherwise become three
    // and pass the test below.
    const std::size_t given = points.size();
    std::stable_sort(points.begin(), points.end(),
                     [](const HorizonPoint& a, const HorizonPoint& b) { return a.az_deg < b.az_deg; });
    if (!points.empty()) {
        const bool has_north = points.front().az_deg == 0.0;
        const bool has_full = points.back().az_deg == 360.0;
        const double first = points.front().alt_deg, last = points.back().alt_deg;
        // Points 10:5 and 350:20 gain 0:5 and 360:20, but if the file gives 360:8 and no 0, then 0
        // gets 8.
        if (!has_north) points.insert(points.begin(), {0.0, has_full ? last : first});
        if (!has_full) points.push_back({360.0, has_north ? first : last});
    }
    out.points = std::move(points);
    if (given < 2) {
        problems.push_back(
            {0, "a horizon profile needs at least two points, azimuth and altitude; found " + std::to_string(given)});
        return false;
    }
    return all_read;
}

double profile_altitude(const HorizonProfile& profile, double az_deg) {
    const std::vector<HorizonPoint>& p = profile.points;
    if (p.empty() || !std::isfinite(az_deg)) return NAN;
    double az = std::fmod(az_deg, 360.0);
    if (az < 0.0) az += 360.0;
    if (az >= 360.0) az = 0.0;  // -1e-20 + 360 rounds to 360
    // The first point beyond az, and the one before it.
    const auto upper =
        std::upper_bound(p.begin(), p.end(), az, [](double a, const HorizonPoint& q) { return a < q.az_deg; });
    // A parsed profile spans 0 to 360 and az is below 360, so these two exits serve only profiles
    // that lack an end.
    if (upper == p.begin()) return p.front().alt_deg;
    if (upper == p.end()) return p.back().alt_deg;
    const HorizonPoint& lo = *(upper - 1);
    const HorizonPoint& hi = *upper;
    // The upper point lies strictly beyond az, so the divisor is positive even at a step. With
    // 90:10, 90:20 and 100:30, azimuth 90 gives 20 and 95 gives 25.
    const double f = (az - lo.az_deg) / (hi.az_deg - lo.az_deg);
    return lo.alt_deg + f * (hi.alt_deg - lo.alt_deg);
}
