// Observing list and mosaic: altaz and the reductions as the steps run them, the
// observing gate, the configuration files, the catalogues and the mosaic.
#pragma once

#include <string>
#include "common/types.h"

// observe/altaz.cpp: topocentric place, then the observing gate.
int altaz(const double place[3], double J_ut);
// observe/reductions.cpp: the reductions of the tabulation steps, each handing its
// apparent place to altaz.
int reduce(orbelem* el, double q[3], const double e[3]);
int doplanet();
int rstar(catstar* star);
int dostar();
int dosun();
int domoon();
// observe/gate.cpp: the tail of altaz. alt and az in degrees (refracted altitude,
// azimuth from north through east); place is the topocentric apparent place that altaz
// computed from the place handed to it (diurnal aberration and parallax, no refraction).
int gate(double alt_deg, double az_deg, const double place[3]);
// observe/kfiles1.cpp
int kinit1();
int kinit_mosaic();
// Prints one template entry as a whole line: up to a NUL byte, with a line end added
// when it has none; an empty entry prints nothing.
void print_template_line(const std::string& entry);
// observe/catalog.cpp: fincat returns true on success, false when the file cannot be
// opened; it exits the program at the end marker.
bool fincat(const std::string& name, int lines_per_record, std::string& line1, std::string& line2);
int getstar(catstar* record);
int getorbit(orbelem* record);
// Closes every catalogue file held open between records; the next read starts afresh.
void close_catalogues();
// The end of the star catalogue as a pass meets it: the summary, closecommport:, the
// chart, and the end of the program (status 0).
[[noreturn]] void end_star_catalogue();
// observe/mosaic.cpp
int rstar1(catstar* record);
int dostar_mosaic();

// observe/prompts.cpp: the dialogue's questions and the replies' reader: the four format kinds are recognised by
// identity.
extern const char* const intfmt;  // "%d"  -> int*
extern const char* const lngfmt;  // "%ld" -> long*
extern const char* const dblfmt;  // "%lf" -> double*
extern const char* const strfmt;  // "%s"  -> std::string*
int getnum(const char* prompt, void* value, const char* format);
// Asks for a count of at least 1 until one is given.
void getcount(const char* prompt, int* count);
double zgetdate();
double gethms();
