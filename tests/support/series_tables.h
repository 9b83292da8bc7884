// Series descriptors in the tests: descriptors over small hand-made tables, for the
// evaluators, and whether a carried table holds its fitted terms.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

// A descriptor of the planetary evaluator's form (nine argument slots, coefficients in
// arcseconds) over the argument stream args and the longitude, latitude and radius
// coefficients l, b, r; harm[i] is the highest multiple of slot i + 1 (the slots past the
// end of harm: none). The time unit is 10000 Julian years, as the program's tables have.
sertab make_double_plan(const signed char* args, const double* l, const double* b, const double* r,
                        const std::vector<int>& harm, double distance);

// A descriptor of the integer form over the fundamental arguments (nargs slots, one unit
// 0.0001 arcsecond), likewise.
sertab make_int_plan(const signed char* args, const std::int32_t* l, const std::int32_t* b, const std::int32_t* r,
                     const std::vector<int>& harm, double distance, int nargs = 14);

// Whether a carried table holds its fitted terms: a table not generated yet is one whose
// argument stream is its end marker (-1) alone.
bool fitted(const sertab& s);
