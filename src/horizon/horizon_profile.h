// A measured horizon: the lowest altitude the telescope can see at each azimuth, as the
// observers' planners keep it (NINA's standard horizon; APCC's .hrz files and Cartes du
// Ciel's, which have the same form): one azimuth-altitude pair a line, degrees, azimuth
// from north (0) through east (90). Reading the text and interpolating are pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HorizonPoint {
    double az_deg;   // 0 .. 360, from north through east
    double alt_deg;  // -90 .. 90
    bool operator==(const HorizonPoint&) const = default;
};

// The points in order of azimuth, from 0 to 360: both ends are always present (see
// parse_horizon_profile). Points of equal azimuth keep the order of the file and make a
// step there.
struct HorizonProfile {
    std::vector<HorizonPoint> points;
    bool operator==(const HorizonProfile&) const = default;
};

// A line that could not be read; line 0 is the file as a whole (too few points).
struct HorizonProblem {
    int line;         // 1 for the first line
    std::string why;  // what the line holds and what was expected
};

// Reads a profile from the text of a file. Each line holds an azimuth and an altitude in
// decimal degrees, with blanks, tabs, commas or semicolons between; '#' starts a comment
// to the end of its line; blank lines are skipped; LF, CR LF and CR end lines, and a
// byte-order mark may start the text. Azimuths lie within 0 to 360, altitudes within -90
// to 90; at least two points. A file without azimuth 0 or 360 has them added as NINA
// adds them: 0 with the altitude of the point of least azimuth, 360 with that of the
// greatest; but a file that gives one of the two ends has the other at the same altitude,
// north being one direction. out holds the points read even when some lines could not
// be; the result is true when every line was read and there are two points or more.
bool parse_horizon_profile(std::string_view text, HorizonProfile& out, std::vector<HorizonProblem>& problems);

// The profile's altitude (degrees) at az_deg, interpolated linearly in azimuth between
// the points on either side; any azimuth is first brought into 0 .. 360 (370 is 10, -10
// is 350). NaN for an azimuth that is not finite or for a profile without points.
double profile_altitude(const HorizonProfile& profile, double az_deg);
