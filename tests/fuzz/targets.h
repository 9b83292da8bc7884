// The fixed replies of the reader targets: each runs the example session with one file
// taken from the fuzzer's input.
#pragma once

namespace fuzz::replies {

// 2024 March 15, 21h 0m 0s, a 15-minute interval; the count and the object follow.
#define KESTU_FUZZ_DATE "2024\n3\n15\n21\n0\n0\n0.0104167\n"
// A following enquiry that keeps the date, time and interval.
#define KESTU_FUZZ_AGAIN "\n\n\n\n\n\n\n"

// Jupiter, two steps (positions, transit, rise and set through the site and weather).
inline constexpr const char* planet = KESTU_FUZZ_DATE "2\n5\n";
// An observing list of 12 records, then a mosaic around the next star that passes.
inline constexpr const char* list_then_mosaic = KESTU_FUZZ_DATE "12\n88\nstars.cat\n" KESTU_FUZZ_AGAIN "1\n111\n";
// Two observing-list passes of three records (the camera lines are printed twice),
// then a mosaic.
inline constexpr const char* two_passes_then_mosaic =
    KESTU_FUZZ_DATE "3\n88\nstars.cat\n" KESTU_FUZZ_AGAIN "3\n88\n" KESTU_FUZZ_AGAIN "1\n111\n";
// A mosaic around the first star that passes.
inline constexpr const char* mosaic = KESTU_FUZZ_DATE "1\n111\nstars.cat\n";
// Three bodies from the orbit catalogue, two steps each.
inline constexpr const char* orbits =
    KESTU_FUZZ_DATE "2\n99\n\n" KESTU_FUZZ_AGAIN "2\n99\n\n" KESTU_FUZZ_AGAIN "2\n99\n\n";
// Then an observing list of the bodies that bodies_list names, looked up in orbit.cat.
inline constexpr const char* orbits_then_bodies = KESTU_FUZZ_DATE
    "2\n99\n\n" KESTU_FUZZ_AGAIN "2\n99\n\n" KESTU_FUZZ_AGAIN "2\n99\n\n" KESTU_FUZZ_AGAIN "9\n88\nbodies.cat\n";
// Planets and bodies of the seeds' orbit catalogues, by the names an observer writes.
inline constexpr const char* bodies_list =
    "orbit Vesta\norbit Tsuchinshan-ATLAS\norbit 2P/Encke\norbit C/1996B2\norbit (1)_Ceres\n"
    "planet Jupiter\nplanet moon\norbit Nobody\norbit 1I/Oumuamua\n-\n";

}  // namespace fuzz::replies
