// The observer's measured horizon profile, read for observing lists and mosaics with the
// other configuration files: the file that night.ini names on its "horizon FILE" line (a
// relative name is taken from the current folder, the observer's), or else horizon.txt
// when the folder has one. Its form is that of horizon/horizon_profile.h.
#pragma once

#include <string>

#include "horizon/horizon_profile.h"

// The file horizon.txt, read when night.ini names none.
inline constexpr const char* DEFAULT_HORIZON_FILE = "horizon.txt";

// Reads the profile in the file path. A file that cannot be opened or read, or that holds
// a line that is not an azimuth-altitude pair (or fewer than two points), is reported on
// standard error, line by line, and ends the program with a failure status.
HorizonProfile read_horizon_file(const std::string& path);

// The profile of the pass into observe_session.horizon_profile: from the file named by
// session.night.horizon_file, from horizon.txt when that name is empty and the file is
// there, and none (no points) otherwise.
void load_horizon_profile();
