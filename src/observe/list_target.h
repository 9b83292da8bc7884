// A target of the observing list: a catalogue star, or a body of the solar system named
// in the star catalogue by a line of exactly two words, `planet NAME` (Mercury ... Pluto,
// or Moon, any case) or `orbit NAME` (a body of the orbit catalogue, by its name, each
// blank of the name written as '_'). A body is computed at each instant with the
// program's own reduction for it, like the tabulations of objects 1 to 9 and 99.
#pragma once

#include <string>

#include "common/types.h"
#include "observe/altitude_sampler.h"

struct ListTarget {
    enum class Kind { star, planet, moon, orbit };
    Kind kind = Kind::star;
    std::string name;      // the body's name as the script gives it ("Mars", "C/2023 A3 (...)")
    orbelem orbit{};       // the planet's or orbit catalogue's record (planet, orbit)
    bool has_mag = false;  // the record gives a magnitude (orbit.mag)
    catstar star{};        // a star's catalogue place
    bool operator==(const ListTarget&) const = default;
};

// A body line of the star catalogue: a line of exactly two words, the first of them
// `planet` or `orbit` (any case). word gets the first word lowered, name the second.
bool body_line(const std::string& line, std::string& word, std::string& name);

// The planet (or the Moon) called name, any case: false, and why, for any other name.
bool planet_target(const std::string& name, ListTarget& t, std::string& why);

// The orbit catalogue's body called name (see orbit_name_matches), read from the file
// `file`: false, and why, when there is none.
bool orbit_target(const std::string& file, const std::string& name, ListTarget& t, std::string& why);

// The target's apparent geocentric place of date at the current instant (TDT, UT and the
// Earth of the step, as earth_step leaves them): right ascension, declination (radians)
// and distance (au; 1e38 for a star). Sets the apparent motion dradt and ddecdt.
void target_apparent_place(const ListTarget& t, double polar[3]);

// The target at any instant jd of the entered time scale (as the main loop's JD): its
// apparent place and where it stands on the sky, from the program's own reductions, with
// the running step's state put back afterwards. For a planner's use as for the list's.
SkyPosition target_position(const ListTarget& t, double jd);

// The target's direction at jd referred to the mean equator and equinox of J2000
// (radians), as the catalogue filters and the chart take a star's place: the place
// corrected for light time (planets, orbits), or the apparent place taken back to J2000
// by precession (the Moon: within the 20" of nutation and aberration).
void target_mean_place(const ListTarget& t, double jd, double& ra_rad, double& dec_rad);

// A name made safe as a file name: '/', '\', blanks, tabs and other control bytes
// become '_'.
std::string file_safe_name(const std::string& name);

// The start of the observing list's next slot (entered time scale), as the list's clock
// will stand when the next record read goes through the gate; the catalogue filters
// judge a body at that instant. Until a list sets it, the current JD.
void set_list_slot_start(double jd);
double list_slot_start();
