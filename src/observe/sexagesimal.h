// Places as people write them: right ascensions and declinations in the forms of the
// observers' catalogues, planners and web pages, read into hours and degrees, and the
// three words a line of the star catalogue gives them. Pure functions.
//
// Right ascension, hours 0 to 24 (24 itself excluded):
//   00h47m33.1s   00h 47m 33.1s   00 47 33.1   00:47:33.1   0.7925h   03h 46' 24"
// Declination, degrees -90 to 90:
//   -25d17m18s   -25d 17m 18s   -25 17 18   -25:17:18   -25.288d   +22° 01' 00"   24º 06′ 50″
// Marks: h, d (also ° and º), m (also ', ’ and ′), s (also ", ”, ″ and ''), in any case.
// The minutes and seconds, and the seconds, may be left out of the marked and colon
// forms ("5h 34.5m", "-25:17.3"); the mark of the last part may be left out after a
// marked part ("+22° 01' 00"). The last part written may have decimals, the others are
// whole numbers; minutes and seconds are below 60. The sign (+, -, or the minus sign −)
// stands before the first part; a sign on a declination of less than one degree counts
// ("-00 17 56.7" is south). Numbers are decimal digits with an optional point: no
// exponents, hexadecimal, infinities or NaNs. Blanks (and no-break spaces) may stand
// around the parts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The right ascension written in text, in hours. False, hours untouched and why saying
// what the text holds and what was expected, when it is not one of the forms.
bool parse_right_ascension(std::string_view text, double& hours, std::string& why);

// The declination written in text, in degrees (negative south).
bool parse_declination(std::string_view text, double& degrees, std::string& why);

// The same from the words of a catalogue line, from words[at]: a place may take one word
// ("00:47:33.1"), two ("5h 34.5m") or three ("00 47 33.1", "+22° 01' 00""). The number
// of words taken, the most that make a place; 0 (why set) when none do.
std::size_t read_right_ascension(const std::vector<std::string>& words, std::size_t at, double& hours,
                                 std::string& why);
std::size_t read_declination(const std::vector<std::string>& words, std::size_t at, double& degrees, std::string& why);

// The star catalogue's three words of a place: "HH MM SS.ss" for a right ascension in
// hours (brought into 0 .. 24), "+DD MM SS.s" for a declination in degrees (clamped to
// -90 .. 90), rounded to the last decimal shown; the sign is always written, so that a
// declination of less than a degree south reads "-00 ...".
std::string right_ascension_words(double hours);
std::string declination_words(double degrees);
