// Shared physical and numerical constants.
#pragma once

// The ephemeris is reproducible to the last bit and the scripts to the byte only with IEEE
// arithmetic as written: fast math would reorder and contract the sums.
#ifdef __FAST_MATH__
#error "kestu must not be compiled with -ffast-math"
#endif

inline constexpr double PI = 3.141592653589793;
inline constexpr double DTR = 0.017453292519943295;  // radians per degree
inline constexpr double RTD = 57.29577951308232;     // degrees per radian
inline constexpr double RTS = 206264.80624709636;    // arcseconds per radian
inline constexpr double STR = 4.84813681109536e-06;  // radians per arcsecond
inline constexpr double J2000 = 2451545.0;           // 2000 January 1, 12h TDT (Julian date)
inline constexpr double JULIAN_CENTURY = 36525.0;    // days per Julian century
inline constexpr double TURNAS = 1296000.0;          // arcseconds in a full turn
inline constexpr double aearth = 6378137.0;          // Earth equatorial radius, metres
inline constexpr double au = 149597870.691;          // astronomical unit, kilometres
inline constexpr double Clight = 299792.458;         // speed of light, km/s
inline constexpr double emrat = 81.300585;           // Earth mass / Moon mass
inline constexpr double flat = 298.257222;           // reciprocal of the Earth's flattening

// Values the reductions were written with, kept bit for bit, beside the exact ones above.
// Speed of light in au per day to ten digits, as the light-time formulas divide by it;
// Clightaud (common/state.h) is the same from Clight and au, 173.14463267424...
inline constexpr double CAUD_ROUNDED = 173.1446327;
// 2 GM(Sun) / c^2 in au, the Sun's gravitational radius doubled (2.953 km / au =
// 1.9741e-8). The light-time delay term takes it to three digits: the whole delay is under
// 0.1 ms, so the fourth digit changes the light time by less than 1e-14 day. The
// deflection of light takes four (RELATIVITY_DEFLECTION): at the Sun's limb the deflection
// is 1.75", and there the fourth digit is worth 0.004".
inline constexpr double SHAPIRO_DELAY_AU = 1.97e-8;
inline constexpr double RELATIVITY_DEFLECTION = 1.974e-8;
// The astronomical unit in Earth equatorial radii, 1 / sin(8.794"), as the rise and set
// search forms the horizontal parallax from it. au / (0.001 aearth) from the constants
// above gives 23454.791; the difference moves a rise or set by far less than its 8.6 s
// tolerance.
inline constexpr double AU_EARTH_RADII_ROUNDED = 23454.78;
