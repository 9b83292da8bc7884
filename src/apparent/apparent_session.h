// What the apparent-place module keeps between calls during a session: the rotation of
// nutation for the obliquity and nutation it was made from, and the Moon's last apparent
// place. A new session assigns the defaults.
#pragma once

#include <cstdint>

// The cosines and sines of nutate's rotation (radians), kept for the bit patterns of the
// mean obliquity, the nutation in longitude and in obliquity they were made from. The key
// starts as no value the three can take together.
struct NutationRotation {
    std::uint64_t key[3] = {~0ULL, ~0ULL, ~0ULL};
    double ce = 0.0, se = 0.0, sino = 0.0, cl = 0.0, sl = 0.0;
    bool operator==(const NutationRotation&) const = default;
};

// The last apparent place from moonll (right ascension and declination, radians) and the
// Earth's equatorial radius in au as the Moon's reduction last set it (0 before it ran).
struct MoonLastPlace {
    double ra = 0.0, dec = 0.0;
    double Rearth = 0.0;
    bool operator==(const MoonLastPlace&) const = default;
};

struct ApparentSession {
    NutationRotation rotation;
    MoonLastPlace moon;
    bool operator==(const ApparentSession&) const = default;
};

extern ApparentSession apparent_session;
