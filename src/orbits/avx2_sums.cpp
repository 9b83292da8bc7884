// The AVX2 forms of the one-date sums over the decoded tables: the node angles two at a
// time, and the three-table sum with the first two tables together in four lanes. Each
// lane makes the operations of the two-lane forms in the same order, so the sums are the
// same bit for bit.
#include "orbits/decoded_series.h"

#ifdef KESTU_PAIR_AVX2

#include <cmath>
#include <cstdint>
#include <memory>

#include "common/constants.h"
#include "orbits/angle_rows.h"
#include "orbits/series_lanes.h"

namespace orbits::series {

namespace {

// extend with the products rearranged for the vector unit (the difference made as the sum
// of the negated product, which is the same value).
__attribute__((target("avx2"))) inline Lane2 extend_avx2(Lane2 v, Lane2 u) {
    const Lane2 swapped = __builtin_shufflevector(u, u, 1, 0);
    return u * Lane2{v[0], v[0]} + swapped * Lane2{-v[1], v[1]};
}

WideForm& wide_form(Decoded<3>& d) {
    if (!d.wide) {
        auto f = std::make_unique<WideForm>();
        for (std::size_t k = 0; k < d.terms.size(); ++k) {
            const Term& t = d.terms[k];
            if (t.node == kPolynomial) {
                f->terms.push_back(WideTerm{t.nt, t.coef, kPolynomial, kNoPair});
                continue;
            }
            f->terms.push_back(WideTerm{t.nt, static_cast<std::uint32_t>(f->packed2.size()), d.node[k], d.pair[k]});
            for (std::uint32_t i = 0; i <= t.nt; ++i) {
                const Lane2* c = d.packed.data() + t.coef + 3 * i;
                f->packed01.push_back(Quad{Lane4{c[0][0], c[0][1], c[1][0], c[1][1]}});
                f->packed2.push_back(c[2]);
            }
        }
        d.wide = std::move(f);
    }
    return *d.wide;
}

}  // namespace

// Two children in one four-lane vector: the children of one run length depend only on
// shorter runs, so two of them can be made together; each lane makes the operations of
// extend.
template <int NT>
__attribute__((target("avx2"))) void eval_angles_avx2(Decoded<NT>& d) {
    Lane2* a = d.angle.data();
    for (const Node& n : d.roots) *a++ = scratch[n.pair];
    const Lane2* const angle = d.angle.data();
    const Node* const c = d.made.data();
    for (std::size_t r = 0; r + 1 < d.runs.size(); ++r) {
        std::uint32_t i = d.runs[r];
        const std::uint32_t end = d.runs[r + 1];
        for (; i + 1 < end; i += 2) {
            const Lane4 u = __builtin_shufflevector(scratch[c[i].pair], scratch[c[i + 1].pair], 0, 1, 2, 3);
            const Lane4 v = __builtin_shufflevector(angle[c[i].parent], angle[c[i + 1].parent], 0, 1, 2, 3);
            const Lane4 swapped = __builtin_shufflevector(u, u, 1, 0, 3, 2);
            const Lane4 vc = __builtin_shufflevector(v, v, 0, 0, 2, 2);
            const Lane4 vs = __builtin_shufflevector(v, -v, 5, 1, 7, 3);
            const Lane4 x = u * vc + swapped * vs;
            __builtin_memcpy(a, &x, sizeof x);
            a += 2;
        }
        if (i < end) {
            *a = extend_avx2(angle[c[i].parent], scratch[c[i].pair]);
            ++a;
        }
    }
}

template void eval_angles_avx2<1>(Decoded<1>&);
template void eval_angles_avx2<2>(Decoded<2>&);
template void eval_angles_avx2<3>(Decoded<3>&);

template <bool Reduce>
__attribute__((target("avx2"))) void wide_sum_avx2(Decoded<3>& d, double T, double sum[3]) {
    const WideForm& f = wide_form(d);
    eval_angles_avx2(d);
    const Quad* const p01 = f.packed01.data();
    const Lane2* const p2 = f.packed2.data();
    const Lane2* const angle = d.angle.data();
    const Lane4 Tv4 = {T, T, T, T};
    const Lane2 Tv2 = {T, T};
    Lane4 s01 = {0.0, 0.0, 0.0, 0.0};
    Lane2 s2 = {0.0, 0.0};
    for (const WideTerm& t : f.terms) {
        const int nt = static_cast<int>(t.nt);
        if (t.node == kPolynomial) {
            double v0 = horner(d.poly[0].data() + t.at, nt, T);
            if constexpr (Reduce) v0 -= TURNAS * std::floor(v0 / TURNAS);
            s01[0] += v0;
            s01[2] += horner(d.poly[1].data() + t.at, nt, T);
            s2[0] += horner(d.poly[2].data() + t.at, nt, T);
            continue;
        }
        const Quad* c01 = p01 + t.at;
        const Lane2* c2 = p2 + t.at;
        Lane4 h01 = c01[0].v;
        Lane2 h2 = c2[0];
        for (int i = 1; i <= nt; ++i) {
            h01 = h01 * Tv4 + c01[i].v;
            h2 = h2 * Tv2 + c2[i];
        }
        Lane2 cs = angle[t.node];
        if (t.pair != kNoPair) cs = extend_avx2(cs, scratch[t.pair]);
        const Lane4 cs4 = {cs[0], cs[1], cs[0], cs[1]};
        s01 += h01 * cs4;
        s2 += h2 * cs;
    }
    sum[0] = s01[0] + s01[1];
    sum[1] = s01[2] + s01[3];
    sum[2] = s2[0] + s2[1];
}

template void wide_sum_avx2<true>(Decoded<3>&, double, double[3]);
template void wide_sum_avx2<false>(Decoded<3>&, double, double[3]);

}  // namespace orbits::series

#endif
