// The term sum read straight from a descriptor's byte-encoded argument table.
#pragma once

namespace orbits::series {

// The term sum over NT coefficient tables (1 to 3) of type C from the argument byte stream
// p, at T in the descriptor's time unit; the multiples come from the scratch rows. Reduce
// turns the value of a polynomial term of the first table into 0..1296000 (gplan's
// longitude). Built for the evaluators' four forms: <double, 3, true> and <int32_t, NT,
// false> for NT 1..3.
template <typename C, int NT, bool Reduce>
void term_sum(const signed char* p, const void* const tab[NT], double T, double sum[NT]);

}  // namespace orbits::series
