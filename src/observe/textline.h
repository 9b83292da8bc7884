// Whole-line reading and word scanning for the observing configuration files and the
// catalogues. Lines of any length are read whole; one line is one entry or record.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace observe_io {

// Reads one line from f into line, its line end included when there is one. Returns
// false when nothing at all could be read (the end of the file was already reached);
// line is then empty. Like the C stream functions, the end-of-file indicator of f is set
// only by a read that runs into the end of the file.
bool read_line(std::FILE* f, std::string& line);

// Splits text into words separated by blanks, tabs and line ends.
std::vector<std::string> words(const std::string& text);

// Converts a whole word to a finite double; false when the word is not exactly one
// finite number.
bool to_double(const std::string& word, double& value);

// Converts a whole word to an int; false when it is not exactly one integer in range.
bool to_int(const std::string& word, int& value);

// The leading number of a line, as a "%lf" or "%d" scan would take it: the first word's
// longest numeric prefix. Returns false (value untouched) when the line does not start
// with a number.
bool scan_double(const std::string& line, double& value);
bool scan_int(const std::string& line, int& value);

}  // namespace observe_io
