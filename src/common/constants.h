// Shared physical and numerical constants.
#pragma once

inline constexpr double PI = 3.141592653589793;
inline constexpr double DTR = 0.017453292519943295;   // radians per degree
inline constexpr double RTD = 57.29577951308232;      // degrees per radian
inline constexpr double RTS = 206264.80624709636;     // arcseconds per radian
inline constexpr double STR = 4.84813681109536e-06;   // radians per arcsecond
inline constexpr double J2000 = 2451545.0;            // 2000 January 1, 12h (Julian date)
inline constexpr double aearth = 6378137.0;           // Earth equatorial radius, metres
inline constexpr double au = 149597870.691;           // astronomical unit, kilometres
inline constexpr double Clight = 299792.458;          // speed of light, km/s
inline constexpr double emrat = 81.300585;            // Earth mass / Moon mass
inline constexpr double flat = 298.257222;            // reciprocal of the Earth's flattening
