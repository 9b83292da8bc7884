// The observer's site file (kestu.ini): the east longitude, the geodetic latitude and the
// height, the temperature and the pressure, the time-scale code of the dates entered, and a
// fixed Delta T, one value per line, the value first on each line. A line that is missing
// (the file ended) leaves its value as it is.
//
// A value of the site itself that cannot be read, is not finite or no site can have ends
// the session: a script computed for the wrong place is worse than none. A temperature,
// pressure or Delta T that cannot be read is reported and left as it was; one beyond its
// bounds ends the session, as does a time-scale code other than 0, 1 and 2.
#pragma once

// What was read, told as each value is taken, so that the dialogue can echo it in order.
struct SiteFileEcho {
    virtual ~SiteFileEcho() = default;
    virtual void longitude() {}
    virtual void latitude() {}  // with the height and the geocentric place of the site
    virtual void temperature() {}
    virtual void pressure() {}
    virtual void time_scale() {}  // an illegal code (jdflag -1) then ends the session
    virtual void delta_t() {}
};

// Reads the site file at path into the site (tlong, glat, height, tlat, trho, attemp,
// atpress, jdflag, dtgiven). False, with nothing changed, when there is no such file.
bool read_site_file(const char* path, SiteFileEcho& echo);
