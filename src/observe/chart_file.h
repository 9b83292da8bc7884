// The night charts of a run (kestu --chart FILE.svg): one SVG per observing pass of an
// observing list or a mosaic, the first to FILE.svg, the later ones to FILE-2.svg,
// FILE-3.svg, ... The first file is prepared when the program starts, so that a name that
// cannot be written stops the run before any work, as the script file does; each chart
// is written when its pass closes its script. A chart that cannot be written, or whose
// name is that of an input or of the script file, is reported on standard error and the
// run, which goes on, ends with status 1.
//
// Each chart is written whole or not at all (see whole_file.h): the charts take their
// places when the run ends normally, and a run that fails or is ended by a signal leaves
// the old ones as they were, as does a run without an observing pass.
#pragma once

#include <string>

// Prepares the first chart file and starts recording the passes. On failure returns false
// and sets error; refused is set when the name itself is refused.
bool chart_file_open(const std::string& path, std::string& error, bool& refused);

// The file name of the chart of pass n (1 for the first): "night.svg", "night-2.svg".
std::string chart_file_name(const std::string& path, int n);

// Writes the chart of the pass that has just closed its script, if a pass is being
// recorded; nothing otherwise.
void chart_pass_end();

// Finishes the charts at the run's end (the program's finish does it): the first file is
// given up when no pass wrote it. Returns status, or 1 when a chart could not be written.
int chart_files_finish(int status);

// Forgets the run's charts (a new run in the same process), giving up those not yet in
// place.
void chart_files_reset();
