// The sums of one decoded table at two dates in one pass.
//
// The Earth is needed at two dates a few minutes apart (its position and the backward
// difference that gives its velocity), and so is the Moon. The pair sums sweep the decoded
// tables once for both dates, one date per vector lane, and make in each lane exactly the
// operations of the single-date sum in the same order, so each date's result is the same
// bit for bit as its own evaluation. (Negating a product, or adding a negated value, is
// exact, and addition is commutative, which is all the rearranged products below rely on.)
#include <cstdint>
#include <memory>

#include "orbits/angle_rows.h"
#include "orbits/decoded_series.h"
#include "orbits/series_lanes.h"

namespace orbits::series {

namespace {

template <int NT>
PairForm& pair_form(Decoded<NT>& d) {
    if (!d.paired) {
        auto f = std::make_unique<PairForm>();
        f->angle.resize(d.roots.size() + d.children.size());
        f->packed.reserve(d.packed.size());
        for (const Lane2& v : d.packed) f->packed.push_back(Quad{Lane4{v[0], v[0], v[1], v[1]}});
        d.paired = std::move(f);
    }
    return *d.paired;
}

// The node angles of both dates: the products of eval_angles, one date per lane.
template <int NT>
[[gnu::always_inline]] inline void eval_angles_pair(const Decoded<NT>& d, AnglePair* a) {
    AnglePair* const angle = a;
    for (const Node& n : d.roots) *a++ = scratch2[n.pair];
    for (const Node& n : d.children) {
        const Lane2 su = scratch2[n.pair].s;
        const Lane2 cu = scratch2[n.pair].c;
        const Lane2 cv = angle[n.parent].c, sv = angle[n.parent].s;
        const Lane2 x = su * cv + cu * sv;
        *a++ = AnglePair{cu * cv - su * sv, x};
    }
}

// The sums of decoded_sum for two dates: lanes {A a, A b, B a, B b}.
template <int NT>
[[gnu::always_inline]] inline void pair_sum_body(const Decoded<NT>& d, PairForm& f, double Ta, double Tb, double sa[NT],
                                                 double sb[NT]) {
    eval_angles_pair(d, f.angle.data());
    const Quad* const packed = f.packed.data();
    const AnglePair* const angle = f.angle.data();
    const Lane4 Tv = {Ta, Tb, Ta, Tb};
    Lane4 s0 = {0.0, 0.0, 0.0, 0.0}, s1 = s0, s2 = s0;
    for (const Term& t : d.terms) {
        const std::uint32_t o = t.coef;
        const int nt = static_cast<int>(t.nt);
        if (t.node == kPolynomial) {
            s0[0] += horner(d.poly[0].data() + o, nt, Ta);
            s0[1] += horner(d.poly[0].data() + o, nt, Tb);
            if constexpr (NT > 1) {
                s1[0] += horner(d.poly[1].data() + o, nt, Ta);
                s1[1] += horner(d.poly[1].data() + o, nt, Tb);
            }
            if constexpr (NT > 2) {
                s2[0] += horner(d.poly[2].data() + o, nt, Ta);
                s2[1] += horner(d.poly[2].data() + o, nt, Tb);
            }
            continue;
        }
        const Quad* c = packed + o;
        Lane4 h0 = c[0].v, h1{}, h2{};
        if constexpr (NT > 1) h1 = c[1].v;
        if constexpr (NT > 2) h2 = c[2].v;
        for (int i = 0; i < nt; ++i) {
            c += NT;
            h0 = h0 * Tv + c[0].v;
            if constexpr (NT > 1) h1 = h1 * Tv + c[1].v;
            if constexpr (NT > 2) h2 = h2 * Tv + c[2].v;
        }
        Lane4 cs;
        __builtin_memcpy(&cs, &angle[t.node], sizeof cs);
        s0 += h0 * cs;
        if constexpr (NT > 1) s1 += h1 * cs;
        if constexpr (NT > 2) s2 += h2 * cs;
    }
    sa[0] = s0[0] + s0[2];
    sb[0] = s0[1] + s0[3];
    if constexpr (NT > 1) {
        sa[1] = s1[0] + s1[2];
        sb[1] = s1[1] + s1[3];
    }
    if constexpr (NT > 2) {
        sa[2] = s2[0] + s2[2];
        sb[2] = s2[1] + s2[3];
    }
}

// The same body built twice: for any x86-64, and with AVX2 (four lanes in one register)
// where the processor has it. Neither target has fused multiply-add instructions, so every
// product is rounded on its own, as in the single evaluation.
template <int NT>
void pair_sum_generic(const Decoded<NT>& d, PairForm& f, double Ta, double Tb, double sa[NT], double sb[NT]) {
    pair_sum_body<NT>(d, f, Ta, Tb, sa, sb);
}

#ifdef KESTU_PAIR_AVX2
template <int NT>
__attribute__((target("avx2"))) void pair_sum_avx2(const Decoded<NT>& d, PairForm& f, double Ta, double Tb,
                                                   double sa[NT], double sb[NT]) {
    pair_sum_body<NT>(d, f, Ta, Tb, sa, sb);
}
#endif

}  // namespace

template <int NT>
void decoded_sum_pair(Decoded<NT>& d, double Ta, double Tb, double sa[NT], double sb[NT]) {
    PairForm& f = pair_form(d);
#ifdef KESTU_PAIR_AVX2
    if (have_avx2()) {
        pair_sum_avx2<NT>(d, f, Ta, Tb, sa, sb);
        return;
    }
#endif
    pair_sum_generic<NT>(d, f, Ta, Tb, sa, sb);
}

template void decoded_sum_pair<1>(Decoded<1>&, double, double, double[1], double[1]);
template void decoded_sum_pair<2>(Decoded<2>&, double, double, double[2], double[2]);
template void decoded_sum_pair<3>(Decoded<3>&, double, double, double[3], double[3]);

}  // namespace orbits::series
