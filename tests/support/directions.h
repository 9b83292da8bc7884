// Directions in space for the tests' comparisons: length, the angle between two
// directions, and the unit vector of a right ascension and declination.
#pragma once

// The length of v.
double norm(const double v[3]);

// The angle between the directions a and b (any lengths), from the arctangent of the
// cross and dot products, which keeps its precision at small and at large angles: in
// radians, and in arcseconds.
double angle_between(const double a[3], const double b[3]);
double separation(const double a[3], const double b[3]);  // arcseconds

// The unit vector at right ascension ra and declination dec (radians).
void unit_vector(double ra, double dec, double v[3]);
