// The summary comment that closes an observing-list pass, written from the pass's record
// (observe/pass_record.h): records read, observed, rejected by the horizon (and the
// maximum altitude), rejected by the Sun (daylight, or too close to it), by each of the
// night's rules in force (twilight, the Moon, airmass, the meridian), filtered and
// unreadable, and the time at which the last observed target starts.
#pragma once

// Writes the summary comment into the script and closes the record of the pass; does
// nothing when no observing-list pass is running (a mosaic has no summary).
void pass_summary_report();
