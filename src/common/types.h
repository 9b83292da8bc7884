// Record types shared between the subsystems.
#pragma once

#include <string>

// Descriptor of one body's perturbation series (see orbits/stream_sum.cpp for the encoding).
// Coefficient tables hold doubles for the planetary evaluator gplan and 32-bit signed
// integers for the evaluators over the fundamental arguments (g3plan, g2plan, g1plan).
struct sertab {
    signed char nargs;          // argument slots used: 1 .. nargs
    signed char maxharm[18];    // highest multiple of each slot occurring in the tables
    signed char maxpow;         // highest power of time (descriptive only)
    const signed char* argtab;  // argument table byte stream, ends with -1
    const void* lontab;         // longitude coefficients (double or int32)
    const void* lattab;         // latitude coefficients
    const void* radtab;         // radius coefficients
    double distance;            // mean distance, au
    double timescale;           // time unit, days
    double scale;               // value of one integer coefficient unit, arcseconds
};

// One body's orbit: angles in degrees, dates as Julian dates (TDT).
struct orbelem {
    std::string name;      // at most 15 significant characters
    double epoch;          // epoch of the elements (perihelion date for e >= 1)
    double incl;           // inclination
    double node;           // longitude of the ascending node
    double peri;           // argument of perihelion
    double axis;           // semi-major axis (e < 1) or perihelion distance (e >= 1), au
    double dmotion;        // mean daily motion, degrees/day; 0 = derived from axis
    double ecc;            // eccentricity
    double anomaly;        // mean anomaly at epoch (ellipse)
    double equinox;        // equinox of incl, node, peri
    double mag;            // magnitude (carried only)
    double semidiam;       // semidiameter at 1 au, arcseconds (carried only)
    const sertab* series;  // perturbation series, or nullptr for two-body elements
    double hlon;           // last series longitude, radians
    double hrad;           // last series radius, au
    double spare;
    bool operator==(const orbelem&) const = default;
};

// One catalogue star.
struct catstar {
    std::string objname;  // star name, kept whole
    double epoch_jd;      // Julian date of the catalogue epoch and equinox
    double ra_rad;        // right ascension, radians
    double dec_rad;       // declination, radians
    double parallax;      // radians
    double pm_ra;         // radians of RA per Julian century (not times cos dec)
    double pm_dec;        // radians per Julian century
    double rad_vel;       // km/s, positive receding
    double vmag;          // visual magnitude
    bool operator==(const catstar&) const = default;
};
