// The term sum of one date over a decoded table, two lanes {A cos, B sin} per table.
#include <cmath>
#include <cstdint>

#include "common/constants.h"
#include "orbits/angle_rows.h"
#include "orbits/decoded_series.h"
#include "orbits/series_lanes.h"

namespace orbits::series {

namespace {

// The {cos, sin} of every angle node from the scratch rows: the roots first, then the
// children, each of which extends a root or a child of a shorter run.
template <int NT>
void eval_angles(Decoded<NT>& d) {
    Lane2* a = d.angle.data();
    for (const Node& n : d.roots) *a++ = scratch[n.pair];
    const Lane2* const angle = d.angle.data();
    for (const Node& n : d.made) *a++ = extend(angle[n.parent], scratch[n.pair]);
}

// The node angles in the form the processor runs fastest.
template <int NT>
void eval_angles_fastest(Decoded<NT>& d) {
#ifdef KESTU_PAIR_AVX2
    if (have_avx2()) {
        eval_angles_avx2(d);
        return;
    }
#endif
    eval_angles(d);
}

}  // namespace

// The running sums and table pointers are locals so that they stay in registers.
template <int NT, bool Reduce>
void decoded_sum(Decoded<NT>& d, double T, double sum[NT]) {
    eval_angles_fastest(d);
    const Lane2* const packed = d.packed.data();
    const Lane2* const angle = d.angle.data();
    const Lane2 Tv = {T, T};
    // Lane 0: polynomial terms and A cos; lane 1: B sin.
    Lane2 s0 = {0.0, 0.0}, s1 = {0.0, 0.0}, s2 = {0.0, 0.0};
    const std::uint32_t* node = d.node.data();
    const std::uint32_t* pair = d.pair.data();
    for (const Term& t : d.terms) {
        const std::uint32_t o = t.coef;
        const std::uint32_t n = *node++, extra = *pair++;
        const int nt = static_cast<int>(t.nt);
        if (t.node == kPolynomial) {
            double v0 = horner(d.poly[0].data() + o, nt, T);
            if constexpr (Reduce) v0 -= TURNAS * std::floor(v0 / TURNAS);
            s0[0] += v0;
            if constexpr (NT > 1) s1[0] += horner(d.poly[1].data() + o, nt, T);
            if constexpr (NT > 2) s2[0] += horner(d.poly[2].data() + o, nt, T);
            continue;
        }
        const Lane2* c = packed + o;
        Lane2 h0 = c[0], h1{}, h2{};
        if constexpr (NT > 1) h1 = c[1];
        if constexpr (NT > 2) h2 = c[2];
        for (int i = 0; i < nt; ++i) {
            c += NT;
            h0 = h0 * Tv + c[0];
            if constexpr (NT > 1) h1 = h1 * Tv + c[1];
            if constexpr (NT > 2) h2 = h2 * Tv + c[2];
        }
        Lane2 cs = angle[n];
        if (extra != kNoPair) cs = extend(cs, scratch[extra]);
        s0 += h0 * cs;
        if constexpr (NT > 1) s1 += h1 * cs;
        if constexpr (NT > 2) s2 += h2 * cs;
    }
    sum[0] = s0[0] + s0[1];
    if constexpr (NT > 1) sum[1] = s1[0] + s1[1];
    if constexpr (NT > 2) sum[2] = s2[0] + s2[1];
}

template void decoded_sum<3, true>(Decoded<3>&, double, double[3]);
template void decoded_sum<3, false>(Decoded<3>&, double, double[3]);
template void decoded_sum<2, false>(Decoded<2>&, double, double[2]);
template void decoded_sum<1, false>(Decoded<1>&, double, double[1]);

}  // namespace orbits::series
