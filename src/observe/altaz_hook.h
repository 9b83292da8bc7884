// An observer of every topocentric result: altaz calls it, when set, with the place it
// was given and the refracted altitude and azimuth (degrees) just before the observing
// gate. The query tool uses it to read results without parsing the gate's lines.
#pragma once

using altaz_observer_fn = void (*)(const double place[3], double alt_deg, double az_deg);
extern altaz_observer_fn altaz_observer;
