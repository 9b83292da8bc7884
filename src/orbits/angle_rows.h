// The multiple-angle scratch rows of the series sums: for every argument slot, the cosines
// and sines of 1..31 times its argument, for one date and for two dates at once. The fills
// of one date are inline: gplan makes them at every call, next to its sum.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/types.h"
#include "orbits/multiple_angles.h"
#include "orbits/series_lanes.h"

namespace orbits::series {

constexpr int kRows = 18;  // argument slots
constexpr int kHarm = 31;  // highest multiple held per slot

// Row k holds slot k+1, each entry one pair {cos, sin}; a second block holds the same rows
// with the sines negated, so that a negative multiple reads its pair without a
// multiplication. The decoded tables address an entry by its index in this array.
constexpr int kBlock = kRows * kHarm;
constexpr int kPos = 0, kNeg = kBlock;
extern Lane2 scratch[2 * kBlock];
inline double ss(int k, int h) { return scratch[kPos + k * kHarm + h][1]; }
inline double cc(int k, int h) { return scratch[kPos + k * kHarm + h][0]; }

// The same rows for two dates at once (the pair sums): each entry {cos at a, cos at b} and
// {sin at a, sin at b}, at the same index as in scratch.
struct alignas(32) AnglePair {
    Lane2 c, s;
};
extern AnglePair scratch2[2 * kBlock];

// What each row holds: the bit pattern of its argument and the multiples filled (0: none).
// A row asked again for the same argument and no more multiples is already right, so the
// lunar theory, which fills the fundamental-argument rows twice for one date, makes its
// sines and cosines once. The values are the same bit for bit either way.
// The pair rows of scratch2 are keyed the same way, by both arguments. A new session
// empties the keys.
struct AngleRowKeys {
    std::uint64_t arg[kRows] = {};
    int filled[kRows] = {};
    std::uint64_t arg2[kRows][2] = {};
    int filled2[kRows] = {};
    bool operator==(const AngleRowKeys&) const = default;
};
extern AngleRowKeys row_keys;

// Row k from 1..max(n, 2) times arg (n at most kHarm). Reuse false: gplan, whose arguments
// change with every date, fills its rows outright.
template <bool Reuse = true>
inline void sscc_row(int k, double arg, int n) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(arg);
    if (Reuse && row_keys.filled[k] >= n && row_keys.arg[k] == bits) return;
    row_keys.arg[k] = bits;
    row_keys.filled[k] = n < 2 ? 2 : n;
    Lane2* pos = scratch + kPos + k * kHarm;
    Lane2* neg = scratch + kNeg + k * kHarm;
    multiples(std::sin(arg), std::cos(arg), n, [pos, neg](int i, double sn, double cn) {
        pos[i] = Lane2{cn, sn};
        neg[i] = Lane2{cn, -sn};
    });
}

// Fills the rows of the slots 0..rows-1 that the descriptor uses, slot i from arg[i].
inline void fill_rows(const sertab* plan, int rows, const double* arg) {
    for (int i = 0; i < rows; ++i) {
        const int n = plan->maxharm[i];
        if (n > 0) sscc_row(i, arg[i], n > kHarm ? kHarm : n);
    }
}

// fill_rows for arguments that change with every date (gplan's): two rows at a time, one
// per vector lane, each lane making the recurrence of sscc_row, so that the two chains of
// products proceed side by side. Rows are paired in order of their multiples; the shorter
// row of a pair is carried as far as the longer, with the values a longer fill of it would
// have.
[[gnu::always_inline]] inline void fill_rows_fresh(const sertab* plan, int rows, const double* arg) {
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
        row_keys.arg[ka] = std::bit_cast<std::uint64_t>(arg[ka]);
        row_keys.arg[kb] = std::bit_cast<std::uint64_t>(arg[kb]);
        row_keys.filled[ka] = row_keys.filled[kb] = n;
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

// The rows of scratch2 from the arguments of the two dates.
void fill_rows_pair(const sertab* plan, int rows, const double* arg_a, const double* arg_b);

// The {cos, sin} of the angle v extended by the pair u = {cu, su}: {cu cv - su sv,
// su cv + cu sv}.
inline Lane2 extend(Lane2 v, Lane2 u) {
    const double cu = u[0], su = u[1];
    const double cv = v[0], sv = v[1];
    const double x = su * cv + cu * sv;
    return Lane2{cu * cv - su * sv, x};
}

}  // namespace orbits::series
