#include "support/same_bits.h"

#include <cstring>

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
