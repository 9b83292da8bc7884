/*
 * Compares the 64-bit patterns as integers, bypassing floating-point equality.
 */
#include "support/same_bits.h"

#include <bit>
#include <cstdint>

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
