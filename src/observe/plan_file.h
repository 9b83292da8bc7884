// The plan file (kestu --plan FILE.csv): one row for every catalogue record of an
// observing pass that passed the filters, with its slot, its place at both ends, its
// smallest margin to the limits over the slot, the Moon, the verdict and the reason. The
// file is written whole at the run's end, as the script is, or not at all.
#pragma once

#include <string>

#include "common/types.h"
#include "observe/list_target.h"
#include "observe/slot_details.h"

// The file's first line: the columns and their units.
extern const char* const plan_file_header;

// Prepares the file (nothing is written to path before the run's end). On failure returns
// false and sets error; refused is set when the name itself is refused.
bool plan_file_open(const std::string& path, std::string& error, bool& refused);
bool plan_file_active();

// The row of a list target (a star, or a moving body) whose slot starts at jd (entered
// time scale) and lasts length_days: its places, smallest margin and Moon from the
// whole-slot check's details,
// the verdict ("observed", "rejected", "not observed") and the reason ("" for an
// observed one).
void plan_file_row(const ListTarget& target, double jd, double length_days, const std::string& verdict,
                   const std::string& reason);

// One row's text, without its line end: name, the slot (universal time, Julian dates),
// the details, verdict and reason.
std::string plan_file_line(const std::string& name, double start_ut_jd, double end_ut_jd, const SlotDetails& d,
                           const std::string& verdict, const std::string& reason);

// Gives the file up (a new run in the same process).
void plan_file_reset();
