// The Minor Planet Center's one-line orbital elements, read by columns as the MPC lays
// them out: the comet file (CometEls.txt) and the minor-planet file (MPCORB.DAT). Each
// line is one body; names hold blanks and fields may be blank, so nothing here splits a
// line into words. The readers are pure: they fill an orbit record for kepler() and say
// what is wrong with a line they refuse.
//
// Columns are numbered from 1, both ends included. A line may end with LF or CR LF. The
// numbers are written with digits, a point and a sign only (no exponent); the distances
// (q, a) lie within 0.0001 to 100,000 au, the eccentricity within 0 to 100, the angles
// within 0 to 360 degrees (the inclination 0 to 180): anything else is a misread line.
#pragma once

#include <string>
#include <string_view>

#include "common/types.h"

// What a line of an element file is, told from the line alone.
enum class MpcKind {
    comet,          // a CometEls.txt record
    minor_planet,   // an MPCORB.DAT record
    mpcorb_header,  // MPCORB.DAT's title line or its line of column headings
    mpcorb_rule,    // the line of dashes between MPCORB.DAT's header and its records
    other,          // anything else: the program's own two-line records, blank lines, text
};

// A comet line has its orbit type (C, P, D, X, I or A) in column 5, blanks or digits in
// columns 1-4, blanks in 13-14, a four-digit perihelion year in 15-18 and a blank in 19.
// A minor-planet line has a packed designation in 1-7, a blank in 8, and a packed epoch
// (century I, J or K) in 21-25 between blanks. The header's title begins "MINOR PLANET
// CENTER ORBIT DATABASE", its headings "Des'n"; the rule is a line of at least 40 dashes
// and nothing else (trailing blanks aside), so a short end-of-catalogue line "-" is not one.
// Fields that are blank or unreadable do not change the kind: the parsers say what is
// wrong with them.
MpcKind mpc_line_kind(std::string_view line);

// Follows a file's lines from its first: header_line is true for every line of
// MPCORB.DAT's header, from its title (or headings) line through the line of dashes. A
// file whose first line is neither has no header, and every call answers false.
class MpcorbHeader {
public:
    bool header_line(std::string_view line);
    bool operator==(const MpcorbHeader&) const = default;

private:
    enum class State { start, inside, done };
    State state_ = State::start;
};

// A CometEls.txt line into an orbit record (angles in degrees, dates as Julian dates TT):
//   columns 1-4 periodic number (may be blank), 5 orbit type, 6-12 packed provisional
//   designation (may be blank), 15-18 / 20-21 / 23-29 perihelion year, month and day
//   (decimal; day 0.5 is the last day of the month before, at noon), 31-39 perihelion
//   distance q (au), 42-49 eccentricity, 52-59 argument of perihelion, 62-69 ascending
//   node, 72-79 inclination (J2000), 82-89 epoch of the elements (may be blank), 92-95
//   absolute magnitude H, 97-100 slope G (both may be blank), 103-158 designation and
//   name.
// For e < 1 the record is the ellipse at perihelion: axis = q / (1 - e), epoch the
// perihelion time, anomaly 0, dmotion 0 (derived from the axis). For e >= 1 axis is q and
// epoch the perihelion time. equinox J2000, mag H (NaN when H is blank), semidiam 0, no
// series. The name is columns 103-158 without the blanks around it, its inner blanks
// kept; when those columns are blank, the designation unpacked from columns 1-12 ("1P",
// "C/1995 O1").
// Returns false, out untouched and why naming each missing or unreadable field with its
// columns, when the line cannot be a record.
bool parse_mpc_comet(std::string_view line, orbelem& out, std::string& why);

// An MPCORB.DAT line into an orbit record:
//   columns 1-7 packed designation, 9-13 H, 15-19 G (both may be blank), 21-25 packed
//   epoch (TT, 0h), 27-35 mean anomaly, 38-46 argument of perihelion, 49-57 ascending
//   node, 60-68 inclination (J2000), 71-79 eccentricity, 81-91 mean daily motion
//   (degrees per day), 93-103 semi-major axis (au), 167-194 readable designation.
// The record: epoch the epoch, anomaly the mean anomaly there, axis a, dmotion n, ecc e,
// equinox J2000, mag H (NaN when blank), semidiam 0, no series. The name is the readable
// designation ("(4) Vesta", "2015 XN77"), or the designation unpacked from columns 1-7
// when those columns are blank. Only ellipses (e < 1) are records of this file.
bool parse_mpc_minor_planet(std::string_view line, orbelem& out, std::string& why);

// A packed date ("J9611", "K01AM", "K01AM138303"): century letter I 1800, J 1900, K
// 2000, two digits of the year, the month (1-9, A-C), the day (1-9, A-V), then the
// decimal fraction of the day as digits without a point. The Julian date (TT) of that
// instant; false for anything else, or for a day the month does not have.
bool mpc_packed_date(std::string_view packed, double& jd);

// A minor planet's packed designation made readable: numbers "00004" -> "(4)",
// "A0345" -> "(100345)", "~0000" -> "(620000)"; provisional designations "J95X00A" ->
// "1995 XA", "K07Tf8A" -> "2007 TA418"; survey designations "PLS2040" -> "2040 P-L".
// Anything else comes back as it is, without its blanks.
std::string mpc_unpacked_designation(std::string_view packed);

// The Julian date of a calendar date with a decimal day (Gregorian calendar from 1582
// October 15, Julian before it, as the MPC dates its elements); day 1.0 is 0h of the 1st.
double mpc_calendar_jd(int year, int month, double day);
