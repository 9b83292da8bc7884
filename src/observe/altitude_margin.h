// How far a position stands from the altitude limits of observing lists and mosaics.
#pragma once

// The smallest of: the refracted altitude alt_deg above the minimum of every azimuth range
// that holds az_deg, above the measured horizon profile when there is one, above the
// horizon (0), and below the maximum altitude; degrees,
// negative when one of them is broken. Reads the observer's limits; prints nothing.
double altitude_margin_deg(double alt_deg, double az_deg);
