// The night charts of a run (kestu --chart FILE.svg): one SVG per observing pass of an
// observing list or a mosaic, the first to FILE.svg, the later ones to FILE-2.svg,
// FILE-3.svg, ... The first file is opened when the program starts, so that a name that
// cannot be written stops the run before any work, as the script file does; each chart
// is written when its pass closes its script. A chart that cannot be written is reported
// on standard error and the run, which goes on, ends with status 1.
#pragma once

#include <string>

// Opens (truncates) the first chart file and starts recording the passes. On failure
// returns false and sets error.
bool chart_file_open(const std::string& path, std::string& error);

// The file name of the chart of pass n (1 for the first): "night.svg", "night-2.svg".
std::string chart_file_name(const std::string& path, int n);

// Writes the chart of the pass that has just closed its script, if a pass is being
// recorded; nothing otherwise.
void chart_pass_end();

// Closes the charts of the run: the first file is removed when no pass wrote it. Returns
// false when a chart could not be written. Runs by itself at exit, where a failure ends
// the program with status 1.
bool chart_files_close();

// Forgets the run's charts (a new run in the same process); the files are left alone.
void chart_files_reset();
