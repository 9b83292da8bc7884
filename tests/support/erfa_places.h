// The places the tests take from ERFA as their independent reference: a site as ERFA
// takes it, the topocentric place of an apparent geocentric one (parallax and the diurnal
// aberration of the site's motion with the Earth's rotation, polar motion neglected),
// altitude and azimuth with ERFA's refraction, and the observed places of a catalogue
// star and of the Sun. Precession and nutation are IAU 1976/1980 (eraPnm80), sidereal
// time eraGst94, the site eraGd2gc on WGS84.
#pragma once

#include <string>

// A site: longitude east and geodetic latitude (radians), height above the ellipsoid (m),
// the air's temperature (C) and pressure (mb) for the refraction, and TT - UT (s).
struct ErfaSite {
    double elong, phi, height, temp, press, delta_t;
};

// The site of a kestu.ini (lines 1 to 5, and Delta T on line 7).
ErfaSite read_site(const std::string& path);

// Local apparent sidereal time (radians) at universal time ut (Julian date).
double erfa_last(double ut, const ErfaSite& site);

// The topocentric direction (unit vector, true equator and equinox of date) of a body in
// apparent geocentric direction u (unit vector) at dist_au au, seen from the site at local
// apparent sidereal time last (radians). dist_au infinite: no parallax.
void erfa_topocentric(const double u[3], double dist_au, double last, const ErfaSite& site, double out[3]);

// The same on right ascension and declination (radians), replaced by the topocentric
// ones; the right ascension comes back in [0, 2 pi).
void erfa_topocentric(double& ra, double& dec, double dist_au, double last, const ErfaSite& site);

// An altitude el (radians) raised by the refraction of eraRefco's constants for the
// site's weather, at 0.55 micrometres; none at or below 0.1 radian, where the formula no
// longer holds. Degrees.
double erfa_refracted_deg(double el, const ErfaSite& site);

// An observed place: topocentric right ascension and declination of date (radians), the
// refracted altitude and the azimuth from north through east (degrees), and the altitude
// without refraction (degrees).
struct ErfaPlace {
    double ra, dec, alt, az, airless_alt;
};

// The observed place of an apparent geocentric direction u (unit vector, true equator and
// equinox of date) of a body at dist_au au (infinite: a star), at universal time ut.
ErfaPlace erfa_observed(const double u[3], double dist_au, double ut, const ErfaSite& site);

// A catalogue star at its J2000 place (ra0, dec0, radians; no space motion), observed at
// tt and ut: light deflection by the Sun, annual aberration from the Earth's barycentric
// velocity (eraEpv00), precession and nutation, then as erfa_observed.
ErfaPlace erfa_star(double ra0, double dec0, double tt, double ut, const ErfaSite& site);

// Which direction of the Sun: where it stands at tt (the Earth's heliocentric place at tt
// reversed; light time and aberration together move it by about 20"), or where the light
// seen at tt left it (the Earth's place one light time earlier, reversed: to first order
// the light time and the annual aberration of the apparent place).
enum class SunDirection { geometric, light_time };

// The Sun's centre observed at tt and ut: precession and nutation, the site's parallax and
// diurnal aberration, as erfa_observed.
ErfaPlace erfa_sun(double tt, double ut, const ErfaSite& site, SunDirection direction);
