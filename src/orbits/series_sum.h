// The term sum of one date: through the decoded form when the descriptor is one of the
// program's own tables, else from the byte stream. Inline, so that each evaluator makes
// the choice next to its fill of the rows.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "orbits/decoded_series.h"
#include "orbits/series_lanes.h"
#include "orbits/stream_sum.h"

namespace orbits::series {

// C, NT, Reduce as for term_sum.
template <typename C, int NT, bool Reduce>
inline void series_sum(const sertab* plan, const void* const tab[NT], double T, double sum[NT]) {
    Decoded<NT>* d = cached<C, NT>(plan, tab);
    if (!d) {
        term_sum<C, NT, Reduce>(plan->argtab, tab, T, sum);
        return;
    }
#ifdef KESTU_PAIR_AVX2
    if constexpr (NT == 3) {
        if (have_avx2()) {
            wide_sum_avx2<Reduce>(*d, T, sum);
            return;
        }
    }
#endif
    decoded_sum<NT, Reduce>(*d, T, sum);
}

}  // namespace orbits::series
