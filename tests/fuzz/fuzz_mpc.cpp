// Fuzz target: the readers of the MPC's one-line elements, on every line of the input
// (with MPCORB.DAT's header followed from the first). A record either read or refused
// with a reason; a record read is an orbit kepler() can place at its epoch.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/constants.h"
#include "fuzz/harness.h"
#include "orbits/mpc_elements.h"
#include "orbits/orbits.h"

namespace {

// Checks a record that a reader accepted, and calls fuzz::fail() at the first breach. The
// finiteness test runs first, so the range tests on axis and eccentricity compare real numbers.
void check_record(const orbelem& read, const std::string& line, const char* reader) {
    const double v[] = {read.epoch, read.incl, read.node, read.peri, read.axis, read.dmotion, read.ecc, read.anomaly};
    for (double x : v)
        if (!std::isfinite(x)) fuzz::fail(std::string(reader) + " made an element that is not a number", line);
    if (!(read.axis > 0.0) || !(read.ecc >= 0.0) || read.equinox != J2000 || read.series != nullptr)
        fuzz::fail(std::string(reader) + " made a record that is no orbit", line);
    if (read.name.empty()) fuzz::fail(std::string(reader) + " made a record without a name", line);
    // kepler() takes a pointer to a non-const element, so it gets a copy and the caller's record
    // stays const.
    orbelem e = read;
    double rect[3], polar[3];
    kepler(e.epoch, &e, rect, polar);
    for (double x : rect)
        if (!std::isfinite(x)) fuzz::fail(std::string(reader) + ": kepler() has no position at the epoch", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MpcorbHeader header;
    std::size_t at = 0;
    // The bound is <= so that empty input still gives the readers one empty line. For "a\n" (size
    // 2) the lines are "a" at 0 and "" at 2; then at becomes 3 and the loop ends.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        header.header_line(line);
        (void)mpc_line_kind(line);
        for (bool comet : {true, false}) {
            orbelem e{};
            // A sentinel: a reader that refuses the line must leave this name as it is, which the
            // else branch below tests.
            e.name = "untouched";
            std::string why;
            const bool ok = comet ? parse_mpc_comet(line, e, why) : parse_mpc_minor_planet(line, e, why);
            const char* reader = comet ? "parse_mpc_comet" : "parse_mpc_minor_planet";
            if (ok) {
                // The reason and the result must agree: a record read leaves why empty, a refusal
                // fills it.
                if (!why.empty()) fuzz::fail(std::string(reader) + " gave a reason for a record it read", line);
                check_record(e, line, reader);
            } else if (why.empty() || e.name != "untouched") {
                fuzz::fail(std::string(reader) + " refused a line without a reason, or changed the record", line);
            }
        }
    }
    return 0;
}
