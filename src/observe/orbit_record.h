// The records of the orbit catalogue. A record is the program's own pair of lines
//   line 1: epoch, inclination, node, argument of perihelion, axis, daily motion
//   line 2: eccentricity, mean anomaly, equinox, magnitude, semidiameter, name
// or one line of the Minor Planet Center's comet file (CometEls.txt) or minor-planet
// file (MPCORB.DAT), each told from the line itself. MPCORB.DAT's header (its title
// through its line of dashes) and blank lines are not records and are passed over.
#pragma once

#include <string>

#include "common/types.h"
#include "orbits/mpc_elements.h"

// Whether a line of the orbit catalogue is a whole record by itself (an MPC line).
bool one_line_orbit_record(const std::string& line);

// Whether a line of the orbit catalogue is passed over: blank, or a line of MPCORB.DAT's
// header. header follows the file from its first line: every line read goes through here.
bool orbit_line_passed_over(MpcorbHeader& header, const std::string& line);

// The orbit record of one catalogue record (line2 empty for a one-line record): every
// field of e is set (no series, the series' last values 0). False, e untouched and why
// saying what is wrong, when the record cannot be read.
bool orbit_from_record(const std::string& line1, const std::string& line2, orbelem& e, std::string& why);

// Whether a record's name answers to the name written in a star catalogue's `orbit NAME`
// line, where each '_' stands for a blank: letters of either case are the same, and
// besides the whole name, the part before a name in brackets and the name in brackets
// answer ("C/2023 A3 (Tsuchinshan-ATLAS)" answers to C/2023_A3, to Tsuchinshan-ATLAS and
// to C/2023_A3_(Tsuchinshan-ATLAS); "(4) Vesta" to Vesta, 4 and (4)_Vesta).
bool orbit_name_matches(const std::string& record_name, const std::string& wanted);

// The first record of the orbit catalogue `file` (read from its start to its end marker
// or its end) whose name answers to `wanted`. False with why (the file cannot be read, or
// no record answers) otherwise; records that cannot be read are passed over.
bool find_orbit_record(const std::string& file, const std::string& wanted, orbelem& e, std::string& why);
