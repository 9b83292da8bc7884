// The night's rules of observing lists and mosaics (night.ini, optional, in the current
// directory): one rule a line, a keyword then its values, in any order, each keyword at
// most once; '#' or ';' begins a comment.
//
//     twilight -12      the Sun's centre stays below -12 degrees (topocentric, airless)
//     moon 40 7         the Moon avoided by 40 degrees at full, by half that 7 days from full
//     airmass 2.5       sec z of the refracted zenith distance at most 2.5
//     meridian 10 15    no slot from 10 minutes before to 15 minutes after upper transit
//     sun 20            closest approach to the Sun's centre, degrees (0: no such rule)
//     order priority    list (the default), priority or most
//     horizon FILE      a measured horizon profile, read elsewhere
//
// A wrong rule must not go unnoticed: an unknown keyword, a value that cannot be read or is
// out of its range, a missing or extra value and a keyword given twice are reported with
// the file, the line and its text, and stop the run with a failure status.
#pragma once

#include <string>

#include "common/state.h"

// The ranges a rule's values must lie in (ends included).
inline constexpr double NIGHT_TWILIGHT_MIN_DEG = -90.0, NIGHT_TWILIGHT_MAX_DEG = 0.0;
inline constexpr double NIGHT_MOON_MAX_DEG = 180.0;        // the distance at full Moon, from 0
inline constexpr double NIGHT_MOON_MAX_WIDTH_DAYS = 30.0;  // the width, above 0
inline constexpr double NIGHT_AIRMASS_MIN = 1.0;           // no upper bound but a finite number
inline constexpr double NIGHT_MERIDIAN_MAX_MIN = 720.0;    // each side of transit, from 0
inline constexpr double NIGHT_SUN_MAX_DEG = 180.0;         // from 0

// What one line of the file gave.
struct NightLine {
    bool ok = true;       // false: why says what is wrong
    std::string keyword;  // the rule the line sets, in lower case (empty for a blank or comment line)
    std::string why;
};

// Reads one line (its line end may be there) into night. given holds the keywords already
// read; the line's keyword is added to it. Prints nothing; night is changed only when the
// line is good.
NightLine parse_night_line(const std::string& line, NightState& night, std::string& given);

// Reads night.ini into session.night when the file is there; without it the rules are
// those of a session without the file. The plan file named on the command line stays.
// A fault stops the run (finish) after its message on standard error.
void read_night_file();

// Whether any rule of the night (twilight, moon, airmass, meridian) is in force.
bool night_rules_in_force(const NightState& night);
