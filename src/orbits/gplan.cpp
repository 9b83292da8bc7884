// The series module: evaluators of the planetary and lunar perturbation series, the
// fundamental arguments, and the lunar theory.
//
// Table encoding. The argument table is a byte stream of terms, read with a running
// pointer until a negative byte:
//   0, nt                       a polynomial term of degree nt in time;
//   np, (j, m) x np, nt         a periodic term: angle = sum of j times the argument of
//                               slot m (1-based), coefficients of degree nt.
// Each coefficient table is read with its own running pointer in step with the argument
// table: a polynomial term takes nt + 1 values, highest power first; a periodic term takes
// the interleaved pairs A(nt), B(nt), ..., A(0), B(0) and adds A(T) cos + B(T) sin of its
// angle. Multiples of every argument come from the scratch rows filled by sscc, so an
// evaluation makes one sine and one cosine per argument slot.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/constants.h"
#include "common/routines.h"
#include "common/state.h"
#include "orbits/series_internal.h"

namespace {

constexpr int kRows = 18;   // argument slots
constexpr int kHarm = 31;   // highest multiple held per slot
constexpr double kTurn = TURNAS;

typedef double Lane2 __attribute__((vector_size(16)));
typedef double Lane4 __attribute__((vector_size(32)));

// Where the build targets any x86-64 processor, the evaluators have AVX2 forms besides
// (four lanes in one register), chosen at run time. Neither form has fused multiply-add
// instructions, so every product is rounded on its own and both give the same bits.
#if defined(__x86_64__) && !defined(__FMA__)
#define KESTU_PAIR_AVX2 1
#endif

bool have_avx2() {
#ifdef KESTU_PAIR_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

// Cosines and sines of 1..31 times the argument of each slot (row k: slot k+1), each entry
// one pair {cos, sin}; a second block holds the same rows with the sines negated, so that
// a negative multiple reads its pair without a multiplication. The decoded tables address
// an entry by its index in this array.
constexpr int kBlock = kRows * kHarm;
Lane2 scratch[2 * kBlock];
constexpr int kPos = 0, kNeg = kBlock;
inline double ss(int k, int h) { return scratch[kPos + k * kHarm + h][1]; }
inline double cc(int k, int h) { return scratch[kPos + k * kHarm + h][0]; }

// The same rows for two dates at once (the pair evaluators below): each entry {cos at a,
// cos at b} and {sin at a, sin at b}, at the same index as in scratch.
struct alignas(32) AnglePair {
    Lane2 c, s;
};
AnglePair scratch2[2 * kBlock];

// The multiples 1..max(n, 2) of an angle from its sine s1 and cosine c1 (doubles, or one
// angle per vector lane): store(i, sine, cosine) receives multiple i + 1. Every fill of the
// rows makes these products, in this order.
template <typename V, typename Store>
[[gnu::always_inline]] inline void multiples(V s1, V c1, int n, Store store) {
    store(0, s1, c1);
    V sn = 2.0 * s1 * c1;
    V cn = c1 * c1 - s1 * s1;
    store(1, sn, cn);
    for (int i = 2; i < n; ++i) {
        const V t = s1 * cn + c1 * sn;
        cn = c1 * cn - s1 * sn;
        sn = t;
        store(i, sn, cn);
    }
}

// Fundamental arguments (radians; slot n in Args[n-1]) and the Moon's mean longitude of
// date in arcseconds, as the last mean_elements call left them.
double Args[kRows];
double LP_equinox;

// Linear mean longitudes of gplan's arguments: arcseconds per 10000 Julian years and
// arcseconds at J2000, slots 1..9 (Mercury to Pluto).
constexpr double freqs[9] = {
    53810162868.8982, 21066413643.3548, 12959774228.3429, 6890507749.3988, 1092566037.7991,
    439960985.5372,   154248119.3933,   78655032.0744,    52272245.1795,
};
constexpr double phases[9] = {
    908103.259872, 655127.28306, 361679.244588, 1279558.798488, 123665.467464,
    180278.79948,  1130598.018396, 1095655.195728, 860492.1546,
};

// What each row holds: the bit pattern of its argument and the multiples filled (0: none).
// A row asked again for the same argument and no more multiples is already right, so the
// lunar theory, which fills the fundamental-argument rows twice for one date, makes its
// sines and cosines once. The values are the same bit for bit either way.
std::uint64_t row_arg[kRows];
int row_filled[kRows];

// Reuse false: gplan, whose arguments change with every date, fills its rows outright.
template <bool Reuse = true>
int sscc_row(int k, double arg, int n) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(arg);
    if (Reuse && row_filled[k] >= n && row_arg[k] == bits) return 0;
    row_arg[k] = bits;
    row_filled[k] = n < 2 ? 2 : n;
    Lane2* pos = scratch + kPos + k * kHarm;
    Lane2* neg = scratch + kNeg + k * kHarm;
    multiples(std::sin(arg), std::cos(arg), n, [pos, neg](int i, double sn, double cn) {
        pos[i] = Lane2{cn, sn};
        neg[i] = Lane2{cn, -sn};
    });
    return 0;
}

// Fills the multiple-angle rows of the slots 0..rows-1 that the descriptor uses.
void fill_rows(const sertab* plan, int rows, const double* arg) {
    for (int i = 0; i < rows; ++i) {
        const int n = plan->maxharm[i];
        if (n > 0) sscc_row(i, arg[i], n > kHarm ? kHarm : n);
    }
}

// gplan's rows, whose arguments change with every date: two rows at a time, one per vector
// lane, each lane making the recurrence of sscc_row, so that the two chains of products
// proceed side by side. Rows are paired in order of their multiples; the shorter row of a
// pair is carried as far as the longer, with the values a longer fill of it would have.
void fill_rows_fresh(const sertab* plan, int rows, const double* arg) {
    int row[kRows], count = 0;
    for (int i = 0; i < rows; ++i)
        if (plan->maxharm[i] > 0) row[count++] = i;
    const auto wanted = [plan](int k) {
        const int n = plan->maxharm[k];
        return n > kHarm ? kHarm : (n < 2 ? 2 : n);
    };
    std::sort(row, row + count, [&](int a, int b) { return wanted(a) > wanted(b); });
    int r = 0;
    for (; r + 1 < count; r += 2) {
        const int ka = row[r], kb = row[r + 1];
        const int n = wanted(ka);
        row_arg[ka] = std::bit_cast<std::uint64_t>(arg[ka]);
        row_arg[kb] = std::bit_cast<std::uint64_t>(arg[kb]);
        row_filled[ka] = row_filled[kb] = n;
        Lane2* pa = scratch + kPos + ka * kHarm;
        Lane2* na = scratch + kNeg + ka * kHarm;
        Lane2* pb = scratch + kPos + kb * kHarm;
        Lane2* nb = scratch + kNeg + kb * kHarm;
        const Lane2 s1 = {std::sin(arg[ka]), std::sin(arg[kb])};
        const Lane2 c1 = {std::cos(arg[ka]), std::cos(arg[kb])};
        multiples(s1, c1, n, [pa, na, pb, nb](int i, Lane2 sn, Lane2 cn) {
            const Lane2 ns = -sn;
            pa[i] = __builtin_shufflevector(cn, sn, 0, 2);
            na[i] = __builtin_shufflevector(cn, ns, 0, 2);
            pb[i] = __builtin_shufflevector(cn, sn, 1, 3);
            nb[i] = __builtin_shufflevector(cn, ns, 1, 3);
        });
    }
    if (r < count) sscc_row<false>(row[r], arg[row[r]], wanted(row[r]));
}

int clamp_rows(int n, int limit) { return n < 0 ? 0 : (n > limit ? limit : n); }

// The term sum over NT coefficient tables (1 to 3) of type C. Reduce turns the value of a
// polynomial term of the first table into 0..1296000 (gplan's longitude). Each table keeps
// two running sums, one of the polynomial terms and the A cos parts, one of the B sin
// parts, added at the end; the decoded form below sums in the same order. The running
// sums and table pointers are locals so that they stay in registers through the loop.
template <typename C, int NT, bool Reduce>
void term_sum(const signed char* p, const void* const tab[NT], double T, double sum[NT]) {
    const C* q0 = static_cast<const C*>(tab[0]);
    const C* q1 = NT > 1 ? static_cast<const C*>(tab[1]) : nullptr;
    const C* q2 = NT > 2 ? static_cast<const C*>(tab[2]) : nullptr;
    double s0 = 0.0, s1 = 0.0, s2 = 0.0;  // polynomial terms and A cos
    double r0 = 0.0, r1 = 0.0, r2 = 0.0;  // B sin
    for (;;) {
        const int np = *p++;
        if (np < 0) break;
        if (np == 0) {
            const int nt = *p++;
            double v0 = static_cast<double>(*q0++);
            double v1 = 0.0, v2 = 0.0;
            if constexpr (NT > 1) v1 = static_cast<double>(*q1++);
            if constexpr (NT > 2) v2 = static_cast<double>(*q2++);
            for (int k = 0; k < nt; ++k) {
                v0 = v0 * T + static_cast<double>(*q0++);
                if constexpr (NT > 1) v1 = v1 * T + static_cast<double>(*q1++);
                if constexpr (NT > 2) v2 = v2 * T + static_cast<double>(*q2++);
            }
            if constexpr (Reduce) v0 -= kTurn * std::floor(v0 / kTurn);
            s0 += v0;
            s1 += v1;
            s2 += v2;
            continue;
        }
        // The angle of the term from its pairs by the addition formulas; pairs with a zero
        // multiple are skipped.
        const signed char* end = p + 2 * np;
        while (p < end && p[0] == 0) p += 2;
        const bool used = p < end;
        double sv = 0.0, cv = 0.0;
        if (used) {
            int j = p[0];
            int m = p[1] - 1;
            double sg = j < 0 ? -1.0 : 1.0;
            int h = (j < 0 ? -j : j) - 1;
            sv = sg * ss(m, h);
            cv = cc(m, h);
            for (p += 2; p < end; p += 2) {
                j = p[0];
                if (j == 0) continue;
                m = p[1] - 1;
                sg = j < 0 ? -1.0 : 1.0;
                h = (j < 0 ? -j : j) - 1;
                const double su = sg * ss(m, h);
                const double cu = cc(m, h);
                const double t = su * cv + cu * sv;
                cv = cu * cv - su * sv;
                sv = t;
            }
        }
        p = end;
        const int nt = *p++;
        double a0 = static_cast<double>(q0[0]), b0 = static_cast<double>(q0[1]);
        double a1 = 0.0, b1 = 0.0, a2 = 0.0, b2 = 0.0;
        q0 += 2;
        if constexpr (NT > 1) {
            a1 = static_cast<double>(q1[0]);
            b1 = static_cast<double>(q1[1]);
            q1 += 2;
        }
        if constexpr (NT > 2) {
            a2 = static_cast<double>(q2[0]);
            b2 = static_cast<double>(q2[1]);
            q2 += 2;
        }
        for (int k = 0; k < nt; ++k) {
            a0 = a0 * T + static_cast<double>(q0[0]);
            b0 = b0 * T + static_cast<double>(q0[1]);
            q0 += 2;
            if constexpr (NT > 1) {
                a1 = a1 * T + static_cast<double>(q1[0]);
                b1 = b1 * T + static_cast<double>(q1[1]);
                q1 += 2;
            }
            if constexpr (NT > 2) {
                a2 = a2 * T + static_cast<double>(q2[0]);
                b2 = b2 * T + static_cast<double>(q2[1]);
                q2 += 2;
            }
        }
        if (used) {
            s0 += a0 * cv;
            r0 += b0 * sv;
            s1 += a1 * cv;
            r1 += b1 * sv;
            s2 += a2 * cv;
            r2 += b2 * sv;
        }
    }
    sum[0] = s0 + r0;
    if constexpr (NT > 1) sum[1] = s1 + r1;
    if constexpr (NT > 2) sum[2] = s2 + r2;
}

// The carried tables translated once, on first use, into a form that needs no decoding.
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
// The {cos, sin} of the angle v extended by the pair u = {cu, su}: {cu cv - su sv,
// su cv + cu sv}. The vector form makes the difference as the sum of the negated product,
// which is the same value.
inline Lane2 extend(Lane2 v, Lane2 u) {
    const double cu = u[0], su = u[1];
    const double cv = v[0], sv = v[1];
    const double x = su * cv + cu * sv;
    return Lane2{cu * cv - su * sv, x};
}
#ifdef KESTU_PAIR_AVX2
__attribute__((target("avx2"))) inline Lane2 extend_avx2(Lane2 v, Lane2 u) {
    const Lane2 swapped = __builtin_shufflevector(u, u, 1, 0);
    return u * Lane2{v[0], v[0]} + swapped * Lane2{-v[1], v[1]};
}
#endif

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

// For the two-date sums (below): per node {cos a, cos b, sin a, sin b}, and the
// coefficients {A, A, B, B} per table and power.
struct PairForm {
    std::vector<AnglePair> angle;
    std::vector<Quad> packed;
};

// For the four-lane sum of three tables of one date (below): per term, what the sum reads
// in one record, and the coefficients of the first two tables together, of the third apart.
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
    std::vector<Node> roots;     // nodes of a single pair: node i is roots[i]
    std::vector<Node> children;  // node roots.size() + i is children[i], shorter runs first
    std::vector<Lane2> packed;     // periodic terms: NT vectors {A, B} per power
    std::vector<double> poly[NT];  // polynomial terms, per table
    // The single-date sums make beforehand only the nodes that another node extends or
    // that more than one term uses. A term that alone uses its node makes its angle inside
    // the sum, from the node's parent and last pair, where that work fills the wait on the
    // running additions.
    std::vector<Node> made;              // children made beforehand, renumbered, shorter runs first
    std::vector<std::uint32_t> runs;     // of those: the first of each run length, then the end
    std::vector<Lane2> angle;            // roots, then those children: {cos, sin}, refilled by every call
    std::vector<std::uint32_t> node;     // per term: the node read (its angle, or its parent's)
    std::vector<std::uint32_t> pair;     // per term: kNoPair, or the pair in scratch that extends it
    // The forms of the two-date and four-lane sums, made on their first use.
    std::unique_ptr<PairForm> paired;
    std::unique_ptr<WideForm> wide;
};

// Walks the byte stream exactly as term_sum does.
template <typename C, int NT>
std::unique_ptr<Decoded<NT>> decode(const signed char* p, const void* const tab[NT]) {
    auto d = std::make_unique<Decoded<NT>>();
    const C* q[NT];
    for (int k = 0; k < NT; ++k) q[k] = static_cast<const C*>(tab[k]);
    // Nodes are found by (parent, pair); a root has parent kPolynomial here.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> known_root, known_child;
    for (;;) {
        const int np = *p++;
        if (np < 0) break;
        Term t{};
        if (np == 0) {
            t.nt = static_cast<std::uint32_t>(*p++);
            t.node = kPolynomial;
            t.coef = static_cast<std::uint32_t>(d->poly[0].size());
            for (int k = 0; k < NT; ++k) {
                for (std::uint32_t i = 0; i <= t.nt; ++i) d->poly[k].push_back(static_cast<double>(q[k][i]));
                q[k] += t.nt + 1;
            }
            d->terms.push_back(t);
            continue;
        }
        // Node ids: roots as they come; children provisionally from 1 << 31 upwards,
        // renumbered after the roots once all are known.
        std::uint32_t node = kPolynomial;
        for (int i = 0; i < np; ++i, p += 2) {
            const int j = p[0];
            if (j == 0) continue;
            const int at = (p[1] - 1) * kHarm + (j < 0 ? -j : j) - 1;
            const Node u{node, static_cast<std::uint32_t>((j < 0 ? kNeg : kPos) + at)};
            const auto key = std::make_pair(u.parent, u.pair);
            auto& table = node == kPolynomial ? known_root : known_child;
            auto found = table.find(key);
            if (found != table.end()) {
                node = found->second;
                continue;
            }
            if (node == kPolynomial) {
                node = static_cast<std::uint32_t>(d->roots.size());
                d->roots.push_back(u);
            } else {
                node = 0x80000000u + static_cast<std::uint32_t>(d->children.size());
                d->children.push_back(u);
            }
            table.emplace(key, node);
        }
        t.nt = static_cast<std::uint32_t>(*p++);
        t.node = node;
        t.coef = static_cast<std::uint32_t>(d->packed.size());
        for (std::uint32_t i = 0; i <= t.nt; ++i)
            for (int k = 0; k < NT; ++k)
                d->packed.push_back(Lane2{static_cast<double>(q[k][2 * i]), static_cast<double>(q[k][2 * i + 1])});
        for (int k = 0; k < NT; ++k) q[k] += 2 * (t.nt + 1);
        if (node != kPolynomial) d->terms.push_back(t);
        else d->packed.resize(t.coef);
    }
    // Children in order of run length (stable within a length), numbered after the roots.
    const std::uint32_t nroots = static_cast<std::uint32_t>(d->roots.size());
    const std::size_t nchildren = d->children.size();
    std::vector<std::uint32_t> length(nchildren);
    for (std::size_t i = 0; i < nchildren; ++i) {
        const std::uint32_t parent = d->children[i].parent;
        length[i] = parent >= 0x80000000u ? length[parent - 0x80000000u] + 1 : 2;
    }
    std::vector<std::uint32_t> order(nchildren);
    for (std::size_t i = 0; i < nchildren; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&length](std::uint32_t a, std::uint32_t b) { return length[a] < length[b]; });
    std::vector<std::uint32_t> place(nchildren);
    for (std::size_t i = 0; i < nchildren; ++i) place[order[i]] = nroots + static_cast<std::uint32_t>(i);
    auto renumber = [&place](std::uint32_t id) {
        return id >= 0x80000000u && id != kPolynomial ? place[id - 0x80000000u] : id;
    };
    std::vector<Node> sorted(nchildren);
    for (std::size_t i = 0; i < nchildren; ++i) {
        sorted[i] = d->children[order[i]];
        sorted[i].parent = renumber(sorted[i].parent);
    }
    d->children = std::move(sorted);
    for (Term& t : d->terms)
        if (t.node != kPolynomial) t.node = renumber(t.node);
    // The single-date sums' nodes.
    const std::size_t nnodes = nroots + nchildren;
    std::vector<std::uint32_t> users(nnodes, 0), extended(nnodes, 0);
    for (const Term& t : d->terms)
        if (t.node != kPolynomial) ++users[t.node];
    for (const Node& n : d->children) ++extended[n.parent];
    std::vector<std::uint32_t> made_at(nnodes, kPolynomial);
    for (std::uint32_t i = 0; i < nroots; ++i) made_at[i] = i;
    for (std::size_t i = 0; i < nchildren; ++i) {
        if (i == 0 || length[order[i]] != length[order[i - 1]])
            d->runs.push_back(static_cast<std::uint32_t>(d->made.size()));
        const std::size_t id = nroots + i;
        if (users[id] == 1 && extended[id] == 0) continue;
        Node n = d->children[i];
        n.parent = made_at[n.parent];
        made_at[id] = static_cast<std::uint32_t>(nroots + d->made.size());
        d->made.push_back(n);
    }
    d->runs.push_back(static_cast<std::uint32_t>(d->made.size()));
    d->angle.resize(nroots + d->made.size());
    for (const Term& t : d->terms) {
        std::uint32_t node = kPolynomial, pair = kNoPair;
        if (t.node != kPolynomial && made_at[t.node] != kPolynomial) {
            node = made_at[t.node];
        } else if (t.node != kPolynomial) {
            const Node& leaf = d->children[t.node - nroots];
            node = made_at[leaf.parent];
            pair = leaf.pair;
        }
        d->node.push_back(node);
        d->pair.push_back(pair);
    }
    return d;
}

// The cached form of one of the program's constant descriptors, or nullptr for any other.
// Each evaluator (C, NT) has its own cache, as it reads its own set of coefficient tables.
template <typename C, int NT>
Decoded<NT>* cached(const sertab* plan, const void* const tab[NT]) {
    static const sertab* const known[] = {&mer404, &ven404, &ear404, &mar404, &jup404, &sat404,
                                          &ura404, &nep404, &plu404, &moonlr,  &moonlat};
    static std::unique_ptr<Decoded<NT>> cache[std::size(known)];
    for (std::size_t i = 0; i < std::size(known); ++i) {
        if (known[i] != plan) continue;
        if (!cache[i]) cache[i] = decode<C, NT>(plan->argtab, tab);
        return cache[i].get();
    }
    return nullptr;
}

// The {cos, sin} of every angle node from the scratch rows: the roots first, then the
// children, each of which extends a root or a child of a shorter run.
template <int NT>
void eval_angles(Decoded<NT>& d) {
    Lane2* a = d.angle.data();
    for (const Node& n : d.roots) *a++ = scratch[n.pair];
    const Lane2* const angle = d.angle.data();
    for (const Node& n : d.made) *a++ = extend(angle[n.parent], scratch[n.pair]);
}

#ifdef KESTU_PAIR_AVX2
// eval_angles with two children in one four-lane vector. The children of one run length
// depend only on shorter runs, so two of them can be made together; each lane makes the
// operations of extend.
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
#endif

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

// Horner value of the polynomial of degree nt whose coefficients start at c, highest
// power first (a polynomial term).
inline double horner(const double* c, int nt, double T) {
    double v = c[0];
    for (int i = 1; i <= nt; ++i) v = v * T + c[i];
    return v;
}

// The term sum over a decoded table: the same result as term_sum, term by term. The
// running sums and table pointers are locals so that they stay in registers.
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
            if constexpr (Reduce) v0 -= kTurn * std::floor(v0 / kTurn);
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

// The term sum through the decoded form when the descriptor is one of the program's own
// tables, else from the byte stream.
template <typename C, int NT, bool Reduce>
void series_sum(const sertab* plan, const void* const tab[NT], double T, double sum[NT]);

// ---- Two dates in one pass.
//
// The Earth is needed at two dates a few minutes apart (its position and the backward
// difference that gives its velocity), and so is the Moon. The pair evaluators sweep the
// decoded tables once for both dates, one date per vector lane, and make in each lane
// exactly the operations of the single evaluation in the same order, so each date's
// result is the same bit for bit as its own evaluation. (Negating a product, or adding a
// negated value, is exact, and addition is commutative, which is all the rearranged
// products below rely on.)
// The rows of scratch2 are reused like the single rows.
std::uint64_t row_arg2[kRows][2];
int row_filled2[kRows];

void sscc_row_pair(int k, double arg_a, double arg_b, int n) {
    const std::uint64_t ba = std::bit_cast<std::uint64_t>(arg_a), bb = std::bit_cast<std::uint64_t>(arg_b);
    if (row_filled2[k] >= n && row_arg2[k][0] == ba && row_arg2[k][1] == bb) return;
    row_arg2[k][0] = ba;
    row_arg2[k][1] = bb;
    row_filled2[k] = n < 2 ? 2 : n;
    AnglePair* pos = scratch2 + kPos + k * kHarm;
    AnglePair* neg = scratch2 + kNeg + k * kHarm;
    const double sa = std::sin(arg_a);
    const double ca = std::cos(arg_a);
    const double sb = std::sin(arg_b);
    const double cb = std::cos(arg_b);
    multiples(Lane2{sa, sb}, Lane2{ca, cb}, n, [pos, neg](int i, Lane2 sn, Lane2 cn) {
        pos[i] = AnglePair{cn, sn};
        neg[i] = AnglePair{cn, -sn};
    });
}

void fill_rows_pair(const sertab* plan, int rows, const double* arg_a, const double* arg_b) {
    for (int i = 0; i < rows; ++i) {
        const int n = plan->maxharm[i];
        if (n > 0) sscc_row_pair(i, arg_a[i], arg_b[i], n > kHarm ? kHarm : n);
    }
}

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
[[gnu::always_inline]] inline void pair_sum_body(const Decoded<NT>& d, PairForm& f, double Ta, double Tb,
                                                 double sa[NT], double sb[NT]) {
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

// ---- Three tables of one date in four lanes.
//
// Where the processor has AVX2, the three-table sum of one date runs the first two tables
// together in one four-lane vector {A0, B0, A1, B1} and the third in a two-lane one; each
// lane makes the operations of decoded_sum in the same order, so the sums are the same
// bit for bit.
#ifdef KESTU_PAIR_AVX2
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

template <bool Reduce>
__attribute__((target("avx2"))) void wide_sum_avx2(Decoded<3>& d, const WideForm& f, double T, double sum[3]) {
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
            if constexpr (Reduce) v0 -= kTurn * std::floor(v0 / kTurn);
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
#endif

template <typename C, int NT, bool Reduce>
void series_sum(const sertab* plan, const void* const tab[NT], double T, double sum[NT]) {
    Decoded<NT>* d = cached<C, NT>(plan, tab);
    if (!d) {
        term_sum<C, NT, Reduce>(plan->argtab, tab, T, sum);
        return;
    }
#ifdef KESTU_PAIR_AVX2
    if constexpr (NT == 3) {
        if (have_avx2()) {
            wide_sum_avx2<Reduce>(*d, wide_form(*d), T, sum);
            return;
        }
    }
#endif
    decoded_sum<NT, Reduce>(*d, T, sum);
}

// The fundamental arguments of date Jb, kept, with those of Ja left in Args and
// LP_equinox as mean_elements(Ja) leaves them.
struct ArgsPair {
    double b[kRows];
    double lp_b;
};
void mean_elements_pair(double Ja, double Jb, ArgsPair& p);

// Horner value of c[0] + c[1] T + ... + c[n-1] T^(n-1), from the highest coefficient down.
double horner_up(const double* c, int n, double T) {
    double p = c[n - 1];
    for (int k = n - 2; k >= 0; --k) p = p * T + c[k];
    return p;
}

struct FundArg {
    int slot;
    double constant;  // arcseconds at J2000
    double rate;      // arcseconds per Julian century
    int n;            // coefficients of the T^2 bracket, lowest power first
    double c[9];
};

// Mean longitudes of the planets, the Delaunay arguments D, F, l', l and the Moon's mean
// longitude L (mean equinox of date).
constexpr FundArg fund[] = {
    {1, 908103.213, 538101628.6889819, 2, {-0.0192789, 6.39e-06}},
    {2, 655127.236, 210664136.4335482, 2, {0.0059381, -6.27e-06}},
    {3, 361679.198, 129597742.283429, 2, {-0.0204411, -5.23e-06}},
    {4, 1279558.751, 68905077.493988, 2, {0.0094264, -1.043e-05}},
    {5, 123665.42, 10925660.377991, 5, {-0.3060378, 5.706e-05, 4.667e-06, 5.91e-08, -3.4e-10}},
    {6, 180278.752, 4399609.855372, 5, {0.7561614, -0.00016618, -1.1484e-05, -1.452e-07, 8.3e-10}},
    {7, 1130597.971, 1542481.193933, 2, {-0.0175083, 2.156e-05}},
    {8, 1095655.149, 786550.320744, 2, {0.0021103, -8.95e-06}},
    {10, 1072261.2202445078, 1602961600.9939659, 6,
     {-6.735220237445752, 0.006949274683605842, -3.702060118571e-05, 2.560078201452e-09,
      2.555243317839e-11, -3.207663637426e-13}},
    {11, 335779.5141288474, 1739527262.8437717, 6,
     {-13.117809789650071, -0.0007531187848233799, -2.165750777942e-06, -2.790392351314e-09,
      4.189032191814e-11, 4.474984866301e-13}},
    {12, 1287102.7407441526, 129596581.0230432, 9,
     {-0.5528130642178309, 8.74737173673247e-05, -1.1297037031e-05, -4.77258489e-08,
      8.8555011e-11, 4.237343e-13, -3.83508e-15, -1.039e-17, 1.62e-20}},
    // Slot 13: the bracket is evaluated separately below.
    {13, 485868.1746582533, 1717915922.8846793, 0, {}},
    {14, 785939.8092105242, 1732564372.0442266, 6,
     {-5.65504600274714, 0.006901724852838049, -6.073960534117e-05, -1.024222633731e-08,
      2.235210987108e-10, 7.200592540556e-14}},
};

// The T^2 bracket of the Moon's mean anomaly l. Its two highest coefficients are each
// multiplied by T once and summed, so together they act as the coefficient of T^4.
double bracket_l(double T) {
    double p = T * -1.755312760154e-12 + T * 3.452144225877e-11 + -2.506365935364e-08;
    p = p * T + -0.0002536291235258;
    p = p * T + 0.05209964130273582;
    p = p * T + 31.501359071894147;
    return p;
}

}  // namespace

int mean_elements(double J) {
    const double T = (J - J2000) / JULIAN_CENTURY;
    const double T2 = T * T;
    for (const FundArg& f : fund) {
        double v = f.rate * T + f.constant;
        v = v - kTurn * std::floor(v / kTurn);
        const double P = f.slot == 13 ? bracket_l(T) : horner_up(f.c, f.n, T);
        const double value = v + T2 * P;
        Args[f.slot - 1] = STR * value;
        if (f.slot == 14) LP_equinox = value;
    }
    return 0;
}

int gplan(double J, const sertab* plan, double polar[3]) {
    const double T = (J - J2000) / plan->timescale;
    double arg[9];
    const int rows = clamp_rows(plan->nargs, 9);
    for (int i = 0; i < rows; ++i) {
        if (plan->maxharm[i] <= 0) continue;
        const double x = freqs[i] * T;
        arg[i] = STR * ((x - kTurn * std::floor(x / kTurn)) + phases[i]);
    }
    fill_rows_fresh(plan, rows, arg);
    const void* const tab[3] = {plan->lontab, plan->lattab, plan->radtab};
    double sum[3];
    series_sum<double, 3, true>(plan, tab, T, sum);
    polar[0] = STR * sum[0];
    polar[1] = STR * sum[1];
    polar[2] = STR * plan->distance * sum[2] + plan->distance;
    return 0;
}

int g3plan(double J, const sertab* plan, double polar[3], int slot) {
    mean_elements(J);
    const double T = (J - J2000) / plan->timescale;
    fill_rows(plan, clamp_rows(plan->nargs, kRows), Args);
    const void* const tab[3] = {plan->lontab, plan->lattab, plan->radtab};
    double sum[3];
    series_sum<std::int32_t, 3, false>(plan, tab, T, sum);
    const double added = (slot >= 1 && slot <= kRows) ? Args[slot - 1] : 0.0;
    polar[0] = STR * plan->scale * sum[0] + added;
    polar[1] = STR * plan->scale * sum[1];
    polar[2] = plan->distance * (1.0 + STR * plan->scale * sum[2]);
    return 0;
}

int g2plan(double J, const sertab* plan, double pol[3]) {
    mean_elements(J);
    const double T = (J - J2000) / plan->timescale;
    fill_rows(plan, clamp_rows(plan->nargs, kRows), Args);
    const void* const tab[2] = {plan->lontab, plan->radtab};
    double sum[2];
    series_sum<std::int32_t, 2, false>(plan, tab, T, sum);
    pol[0] = plan->scale * sum[0];
    pol[2] = plan->scale * sum[1];
    return 0;
}

namespace {
// The pair evaluators of one step all ask for the same two dates, so the last pair's
// arguments are kept (dates compared bit for bit).
void mean_elements_pair(double Ja, double Jb, ArgsPair& p) {
    static std::uint64_t last[2];
    static bool valid = false;
    static double args_a[kRows], lp_a;
    static ArgsPair kept;
    const std::uint64_t now[2] = {std::bit_cast<std::uint64_t>(Ja), std::bit_cast<std::uint64_t>(Jb)};
    if (!valid || now[0] != last[0] || now[1] != last[1]) {
        mean_elements(Jb);
        std::copy(std::begin(Args), std::end(Args), kept.b);
        kept.lp_b = LP_equinox;
        mean_elements(Ja);
        std::copy(std::begin(Args), std::end(Args), args_a);
        lp_a = LP_equinox;
        last[0] = now[0];
        last[1] = now[1];
        valid = true;
    } else {
        std::copy(std::begin(args_a), std::end(args_a), Args);
        LP_equinox = lp_a;
    }
    p = kept;
}
}  // namespace

double g1plan(double J, const sertab* plan) {
    const double T = (J - J2000) / plan->timescale;
    mean_elements(J);
    fill_rows(plan, kRows, Args);
    const void* const tab[1] = {plan->lontab};
    double sum[1];
    series_sum<std::int32_t, 1, false>(plan, tab, T, sum);
    return plan->scale * sum[0];
}

namespace orbits {

bool g3plan_pair(double Ja, double Jb, const sertab* plan, double polar_a[3], double polar_b[3], int body) {
    // Three tables at two dates need more than the 16 vector registers of plain x86-64
    // (measured: the pair took longer than two single passes there), so without AVX2
    // the dates are evaluated one by one.
    if (!have_avx2()) return false;
    const void* const tab[3] = {plan->lontab, plan->lattab, plan->radtab};
    Decoded<3>* d = cached<std::int32_t, 3>(plan, tab);
    if (d == nullptr) return false;
    ArgsPair ap;
    mean_elements_pair(Ja, Jb, ap);
    const double Ta = (Ja - J2000) / plan->timescale;
    const double Tb = (Jb - J2000) / plan->timescale;
    fill_rows_pair(plan, clamp_rows(plan->nargs, kRows), Args, ap.b);
    double sa[3], sb[3];
    decoded_sum_pair<3>(*d, Ta, Tb, sa, sb);
    const bool slot = body >= 1 && body <= kRows;
    const double added_a = slot ? Args[body - 1] : 0.0;
    const double added_b = slot ? ap.b[body - 1] : 0.0;
    polar_a[0] = STR * plan->scale * sa[0] + added_a;
    polar_a[1] = STR * plan->scale * sa[1];
    polar_a[2] = plan->distance * (1.0 + STR * plan->scale * sa[2]);
    polar_b[0] = STR * plan->scale * sb[0] + added_b;
    polar_b[1] = STR * plan->scale * sb[1];
    polar_b[2] = plan->distance * (1.0 + STR * plan->scale * sb[2]);
    return true;
}

bool g2plan_pair(double Ja, double Jb, const sertab* plan, double pol_a[3], double pol_b[3], double lp[2]) {
    const void* const tab[2] = {plan->lontab, plan->radtab};
    Decoded<2>* d = cached<std::int32_t, 2>(plan, tab);
    if (d == nullptr) return false;
    ArgsPair ap;
    mean_elements_pair(Ja, Jb, ap);
    const double Ta = (Ja - J2000) / plan->timescale;
    const double Tb = (Jb - J2000) / plan->timescale;
    fill_rows_pair(plan, clamp_rows(plan->nargs, kRows), Args, ap.b);
    double sa[2], sb[2];
    decoded_sum_pair<2>(*d, Ta, Tb, sa, sb);
    pol_a[0] = plan->scale * sa[0];
    pol_a[2] = plan->scale * sa[1];
    pol_b[0] = plan->scale * sb[0];
    pol_b[2] = plan->scale * sb[1];
    lp[0] = LP_equinox;
    lp[1] = ap.lp_b;
    return true;
}

bool g1plan_pair(double Ja, double Jb, const sertab* plan, double out[2]) {
    const void* const tab[1] = {plan->lontab};
    Decoded<1>* d = cached<std::int32_t, 1>(plan, tab);
    if (d == nullptr) return false;
    const double Ta = (Ja - J2000) / plan->timescale;
    const double Tb = (Jb - J2000) / plan->timescale;
    ArgsPair ap;
    mean_elements_pair(Ja, Jb, ap);
    fill_rows_pair(plan, kRows, Args, ap.b);
    double sa[1], sb[1];
    decoded_sum_pair<1>(*d, Ta, Tb, sa, sb);
    out[0] = plan->scale * sa[0];
    out[1] = plan->scale * sb[0];
    return true;
}

int sscc(int k, double arg, int n) { return sscc_row(k, arg, n > kHarm ? kHarm : n); }
double ss_entry(int k, int h) { return ss(k, h - 1); }
double cc_entry(int k, int h) { return cc(k, h - 1); }
double args_slot(int n) { return Args[n - 1]; }
double lp_equinox() { return LP_equinox; }
double linear_arg(int n, double T) {
    const double x = freqs[n - 1] * T;
    return STR * ((x - kTurn * std::floor(x / kTurn)) + phases[n - 1]);
}

double moon_wrap(double x) {
    if (x < -645000.0) x = x + TURNAS;
    if (x > 645000.0) x = x - TURNAS;
    return x;
}

namespace {
// gmoon's work after the series: pol holds g2plan's longitude and radius sums, lp the
// Moon's mean longitude of date, lat g1plan's latitude sum.
void gmoon_tail(double J, const sertab* lr, double lp, double lat, double rect[3], double pol[3]) {
    const double x = moon_wrap(pol[0] + lp);
    pol[0] = STR * x;
    pol[1] = STR * lat;
    const double r = (STR * pol[2] + 1.0) * lr->distance;
    pol[2] = r;
    epsiln(J);
    const double cb = std::cos(pol[1]), sb = std::sin(pol[1]);
    const double cl = std::cos(pol[0]), sl = std::sin(pol[0]);
    rect[0] = cb * cl * r;
    rect[1] = (coseps * cb * sl - sineps * sb) * r;
    rect[2] = (sineps * cb * sl + coseps * sb) * r;
}
}  // namespace

int gmoon_with(double J, const sertab* lr, const sertab* lat, double rect[3], double pol[3]) {
    g2plan(J, lr, pol);
    const double lp = LP_equinox;
    gmoon_tail(J, lr, lp, g1plan(J, lat), rect, pol);
    return 0;
}

void gmoon_pair_with(double Ja, double Jb, const sertab* lr, const sertab* lat, double rect_a[3], double pol_a[3],
                     double rect_b[3], double pol_b[3]) {
    double lp[2], la[2];
    if (!g2plan_pair(Ja, Jb, lr, pol_a, pol_b, lp) || !g1plan_pair(Ja, Jb, lat, la)) {
        gmoon_with(Ja, lr, lat, rect_a, pol_a);
        gmoon_with(Jb, lr, lat, rect_b, pol_b);
        return;
    }
    gmoon_tail(Ja, lr, lp[0], la[0], rect_a, pol_a);
    gmoon_tail(Jb, lr, lp[1], la[1], rect_b, pol_b);
}

std::string check_series(const sertab& plan, SeriesShape* shape) {
    SeriesShape s;
    if (plan.nargs < 0 || plan.nargs > kRows) return "nargs outside 0..18";
    for (int i = 0; i < kRows; ++i) {
        if (plan.maxharm[i] < 0 || plan.maxharm[i] > kHarm)
            return "maxharm of slot " + std::to_string(i + 1) + " outside 0..31";
        if (i >= plan.nargs && plan.maxharm[i] != 0)
            return "maxharm set for slot " + std::to_string(i + 1) + " beyond nargs";
    }
    if (plan.argtab == nullptr) return "no argument table";
    const signed char* p = plan.argtab;
    // The longest table of the system is a few thousand bytes; a stream that runs far
    // beyond that has lost its terminator.
    constexpr long kLimit = 1L << 20;
    auto at = [&](long i) { return p[i]; };
    long i = 0;
    for (;;) {
        if (i >= kLimit) return "argument table without terminator";
        const int np = at(i++);
        if (np < 0) break;
        if (np == 0) {
            const int nt = at(i++);
            if (nt < 0) return "negative degree at byte " + std::to_string(i - 1);
            ++s.polynomial_terms;
            s.values_per_table += nt + 1;
            continue;
        }
        for (int k = 0; k < np; ++k) {
            const int j = at(i);
            const int m = at(i + 1);
            i += 2;
            if (j == 0) continue;
            if (m < 1 || m > plan.nargs)
                return "slot " + std::to_string(m) + " outside 1..nargs at byte " + std::to_string(i - 1);
            const int h = j < 0 ? -j : j;
            if (h > plan.maxharm[m - 1])
                return "multiple " + std::to_string(j) + " of slot " + std::to_string(m) +
                       " beyond its maxharm at byte " + std::to_string(i - 2);
        }
        const int nt = at(i++);
        if (nt < 0) return "negative degree at byte " + std::to_string(i - 1);
        ++s.periodic_terms;
        s.values_per_table += 2L * (nt + 1);
    }
    s.arg_bytes = i;
    if (shape) *shape = s;
    return "";
}

}  // namespace orbits

int gmoon(double J, double rect[3], double pol[3]) { return orbits::gmoon_with(J, &moonlr, &moonlat, rect, pol); }

int gmoon_pair(double Ja, double Jb, double rect_a[3], double pol_a[3], double rect_b[3], double pol_b[3]) {
    orbits::gmoon_pair_with(Ja, Jb, &moonlr, &moonlat, rect_a, pol_a, rect_b, pol_b);
    return 0;
}
