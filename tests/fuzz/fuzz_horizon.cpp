// Fuzz target: the horizon profile reader and its interpolation. A profile runs from
// azimuth 0 to 360 in order; its altitude anywhere lies between the lowest and highest
// of its points; each problem names a line of the input.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "horizon/horizon_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    HorizonProfile p;
    std::vector<HorizonProblem> problems;
    const bool ok = parse_horizon_profile(text, p, problems);
    if (ok != problems.empty()) fuzz::fail("the result and the problems disagree", text);
    int lines = 1;
    for (char c : text) lines += c == '\n' || c == '\r';
    for (const HorizonProblem& q : problems)
        if (q.line < 0 || q.line > lines || q.why.empty()) fuzz::fail("a problem names no line of the input", q.why);
    if (p.points.empty()) return 0;
    if (p.points.front().az_deg != 0.0 || p.points.back().az_deg != 360.0)
        fuzz::fail("the profile does not run from 0 to 360", text);
    double low = 90.0, high = -90.0;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const HorizonPoint& q = p.points[i];
        if (i > 0 && q.az_deg < p.points[i - 1].az_deg) fuzz::fail("the points are not in order of azimuth", text);
        if (!(q.alt_deg >= -90.0 && q.alt_deg <= 90.0)) fuzz::fail("a point's altitude is beyond the zenith", text);
        low = std::min(low, q.alt_deg);
        high = std::max(high, q.alt_deg);
    }
    // Azimuths from the input's own bytes, and a few of every kind.
    std::vector<double> azimuths = {0.0, 359.999999, 360.0, -0.0, -1e-300, 1e300, -1e300, 720.5};
    for (std::size_t i = 0; i + 8 <= size && azimuths.size() < 64; i += 8) {
        double a;
        std::memcpy(&a, data + i, sizeof a);
        if (std::isfinite(a)) azimuths.push_back(a);
    }
    for (const HorizonPoint& q : p.points) azimuths.push_back(q.az_deg);
    for (double az : azimuths) {
        const double alt = profile_altitude(p, az);
        if (!(alt >= low - 1e-9 && alt <= high + 1e-9))
            fuzz::fail("an interpolated altitude lies outside the points'", text);
    }
    return 0;
}
