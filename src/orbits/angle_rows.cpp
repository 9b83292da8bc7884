// The multiple-angle scratch rows of the series sums and the fills of two dates. Multiples
// of every argument come from these rows, so an evaluation makes one sine and one cosine
// per argument slot.
#include "orbits/angle_rows.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "orbits/multiple_angles.h"
#include "orbits/series_internal.h"

namespace orbits::series {

Lane2 scratch[2 * kBlock];
AnglePair scratch2[2 * kBlock];
AngleRowKeys row_keys;

namespace {

void sscc_row_pair(int k, double arg_a, double arg_b, int n) {
    const std::uint64_t ba = std::bit_cast<std::uint64_t>(arg_a), bb = std::bit_cast<std::uint64_t>(arg_b);
    if (row_keys.filled2[k] >= n && row_keys.arg2[k][0] == ba && row_keys.arg2[k][1] == bb) return;
    row_keys.arg2[k][0] = ba;
    row_keys.arg2[k][1] = bb;
    row_keys.filled2[k] = n < 2 ? 2 : n;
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

}  // namespace

void fill_rows_pair(const sertab* plan, int rows, const double* arg_a, const double* arg_b) {
    for (int i = 0; i < rows; ++i) {
        const int n = plan->maxharm[i];
        if (n > 0) sscc_row_pair(i, arg_a[i], arg_b[i], n > kHarm ? kHarm : n);
    }
}

}  // namespace orbits::series

namespace orbits {

int sscc(int k, double arg, int n) {
    series::sscc_row(k, arg, n > series::kHarm ? series::kHarm : n);
    return 0;
}
double ss_entry(int k, int h) { return series::ss(k, h - 1); }
double cc_entry(int k, int h) { return series::cc(k, h - 1); }

}  // namespace orbits
