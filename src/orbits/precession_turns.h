// The cosines and sines of precess's three turns between J2000.0 and the frame of one
// date, kept for the last date asked in each direction (orbits/precess.cpp). A new
// session empties them.
#pragma once

struct PrecessionTurns {
    struct Turns {
        double jd = 0.0;  // Julian date of the frame
        bool valid = false;
        double c[3] = {0.0, 0.0, 0.0}, s[3] = {0.0, 0.0, 0.0};
        bool operator==(const Turns&) const = default;
    };
    Turns direction[2];  // [0]: from J2000.0 to the date; [1]: from the date to J2000.0
    bool operator==(const PrecessionTurns&) const = default;
};

extern PrecessionTurns precession_turns;
