// The program's own series tables translated once, on first use, into a form that needs no
// decoding, and the sums over that form.
//
// Angles. A term's angle is the product, pair by pair in the table's order, of the sines
// and cosines of its multiples (a negative multiple reads the negated sine). Many terms
// begin with the same pairs, so each distinct leading run of pairs is an angle node: a
// first pair alone, or a shorter node times one more pair. Every node is evaluated once
// per call, with the same operations as term_sum makes for that run of pairs, and a term
// then reads its node; a node that only one term uses and no node extends is made inside
// that term's sum instead. Nodes are evaluated by length of run: the nodes of one length
// do not depend on each other, so their products can proceed side by side.
//
// Coefficients. A periodic term's coefficients are packed power by power, highest first,
// one two-lane vector {A, B} per table, so that one vector step of Horner's rule serves
// the A and the B of a table together. Polynomial terms keep their plain coefficient
// lists, per table.
//
// Each lane makes the same operations on the same values in the same order as term_sum
// (integer coefficients become doubles exactly; a negated sine is the sine times -1), so
// both give the same sums bit for bit. Periodic terms whose pairs all have a zero multiple
// add nothing and are left out. Only the constant descriptors of the program are cached;
// any other descriptor (built at run time, possibly at a reused address) goes through
// term_sum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "common/types.h"
#include "orbits/angle_rows.h"
#include "orbits/orbits.h"
#include "orbits/series_lanes.h"

namespace orbits::series {

struct Node {
    std::uint32_t parent;  // index of the node this one extends (children only)
    std::uint32_t pair;    // index in scratch (and scratch2) of the added pair (sine negated if needed)
};

struct Term {
    std::uint32_t nt;    // degree in time
    std::uint32_t node;  // periodic: the angle node; polynomial: kPolynomial
    std::uint32_t coef;  // periodic: first vector in packed; polynomial: first value in poly
};

constexpr std::uint32_t kPolynomial = 0xffffffffu;
constexpr std::uint32_t kNoPair = 0xffffffffu;

// The vector type goes into the containers inside a struct, which keeps its alignment.
struct alignas(32) Quad {
    Lane4 v;
};

// For the two-date sums: per node {cos a, cos b, sin a, sin b}, and the coefficients
// {A, A, B, B} per table and power.
struct PairForm {
    std::vector<AnglePair> angle;
    std::vector<Quad> packed;
};

// For the four-lane sum of three tables of one date: per term, what the sum reads in one
// record, and the coefficients of the first two tables together, of the third apart.
struct WideTerm {
    std::uint32_t nt;    // degree in time
    std::uint32_t at;    // periodic: its first power in packed01 and packed2; polynomial: in poly
    std::uint32_t node;  // as Decoded::node (kPolynomial for a polynomial term)
    std::uint32_t pair;  // as Decoded::pair
};
struct WideForm {
    std::vector<WideTerm> terms;
    std::vector<Quad> packed01;  // per periodic term and power, {A0, B0, A1, B1}
    std::vector<Lane2> packed2;  // per periodic term and power, {A2, B2}
};

template <int NT>
struct Decoded {
    std::vector<Term> terms;
    std::vector<Node> roots;       // nodes of a single pair: node i is roots[i]
    std::vector<Node> children;    // node roots.size() + i is children[i], shorter runs first
    std::vector<Lane2> packed;     // periodic terms: NT vectors {A, B} per power
    std::vector<double> poly[NT];  // polynomial terms, per table
    // The single-date sums make beforehand only the nodes that another node extends or
    // that more than one term uses. A term that alone uses its node makes its angle inside
    // the sum, from the node's parent and last pair, where that work fills the wait on the
    // running additions.
    std::vector<Node> made;           // children made beforehand, renumbered, shorter runs first
    std::vector<std::uint32_t> runs;  // of those: the first of each run length, then the end
    std::vector<Lane2> angle;         // roots, then those children: {cos, sin}, refilled by every call
    std::vector<std::uint32_t> node;  // per term: the node read (its angle, or its parent's)
    std::vector<std::uint32_t> pair;  // per term: kNoPair, or the pair in scratch that extends it
    // The forms of the two-date and four-lane sums, made on their first use.
    std::unique_ptr<PairForm> paired;
    std::unique_ptr<WideForm> wide;
};

// The decoded form of a descriptor's tables, walking the byte stream exactly as term_sum
// does. Built for <double, 3> and <int32_t, NT> for NT 1..3.
template <typename C, int NT>
std::unique_ptr<Decoded<NT>> decode(const signed char* p, const void* const tab[NT]);

// The program's constant descriptors, the only ones decoded.
inline const sertab* const decoded_known[] = {&mer404, &ven404, &ear404, &mar404, &jup404, &sat404,
                                              &ura404, &nep404, &plu404, &moonlr, &moonlat};
constexpr std::size_t kDecodedKnown = std::size(decoded_known);

// The decoded forms, made on first use, per evaluator (C, NT): each reads its own set of
// coefficient tables. A new session empties them.
// The defaulted == declares __i0 over the arrays (the compiler's name, not ours).
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct DecodedCache {
    std::unique_ptr<Decoded<3>> real3[kDecodedKnown];
    std::unique_ptr<Decoded<1>> int1[kDecodedKnown];
    std::unique_ptr<Decoded<2>> int2[kDecodedKnown];
    std::unique_ptr<Decoded<3>> int3[kDecodedKnown];
    bool operator==(const DecodedCache&) const = default;

    template <typename C, int NT>
    std::unique_ptr<Decoded<NT>> (&forms())[kDecodedKnown] {
        if constexpr (std::is_same_v<C, double>)
            return real3;
        else if constexpr (NT == 1)
            return int1;
        else if constexpr (NT == 2)
            return int2;
        else
            return int3;
    }
};
extern DecodedCache decoded_cache;

// The cached form of one of the program's constant descriptors, or nullptr for any other.
template <typename C, int NT>
[[gnu::always_inline]] inline Decoded<NT>* cached(const sertab* plan, const void* const tab[NT]) {
    std::unique_ptr<Decoded<NT>>(&cache)[kDecodedKnown] = decoded_cache.forms<C, NT>();
    for (std::size_t i = 0; i < kDecodedKnown; ++i) {
        if (decoded_known[i] != plan) continue;
        if (!cache[i]) cache[i] = decode<C, NT>(plan->argtab, tab);
        return cache[i].get();
    }
    return nullptr;
}

// Horner value of the polynomial of degree nt whose coefficients start at c, highest
// power first (a polynomial term).
inline double horner(const double* c, int nt, double T) {
    double v = c[0];
    for (int i = 1; i <= nt; ++i) v = v * T + c[i];
    return v;
}

// The term sum of one date over a decoded table: the same result as term_sum, term by
// term. Built for <3, true> and <NT, false> for NT 1..3.
template <int NT, bool Reduce>
void decoded_sum(Decoded<NT>& d, double T, double sum[NT]);

// The sums of one decoded table at two dates, from the rows of scratch2: each date's the
// same bit for bit as its own single-date sum. NT 1..3.
template <int NT>
void decoded_sum_pair(Decoded<NT>& d, double Ta, double Tb, double sa[NT], double sb[NT]);

#ifdef KESTU_PAIR_AVX2
// The {cos, sin} of every angle node, two children of one run length in one four-lane
// vector (NT 1..3).
template <int NT>
__attribute__((target("avx2"))) void eval_angles_avx2(Decoded<NT>& d);
// The three-table sum of one date with the first two tables in one four-lane vector, the
// same sums as the two-lane form (Reduce as for series_sum).
template <bool Reduce>
__attribute__((target("avx2"))) void wide_sum_avx2(Decoded<3>& d, double T, double sum[3]);
#endif

}  // namespace orbits::series
