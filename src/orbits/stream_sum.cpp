// The term sum over the byte-encoded tables.
//
// Table encoding. The argument table is a byte stream of terms, read with a running
// pointer until a negative byte:
//   0, nt                       a polynomial term of degree nt in time;
//   np, (j, m) x np, nt         a periodic term: angle = sum of j times the argument of
//                               slot m (1-based), coefficients of degree nt.
// Each coefficient table is read with its own running pointer in step with the argument
// table: a polynomial term takes nt + 1 values, highest power first; a periodic term takes
// the interleaved pairs A(nt), B(nt), ..., A(0), B(0) and adds A(T) cos + B(T) sin of its
// angle. Multiples of every argument come from the scratch rows.
#include "orbits/stream_sum.h"

#include <cmath>
#include <cstdint>

#include "common/constants.h"
#include "orbits/angle_rows.h"

namespace orbits::series {

// Each table keeps two running sums, one of the polynomial terms and the A cos parts, one
// of the B sin parts, added at the end; the decoded sums add in the same order. The running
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
            if constexpr (Reduce) v0 -= TURNAS * std::floor(v0 / TURNAS);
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

template void term_sum<double, 3, true>(const signed char*, const void* const[3], double, double[3]);
template void term_sum<std::int32_t, 3, false>(const signed char*, const void* const[3], double, double[3]);
template void term_sum<std::int32_t, 2, false>(const signed char*, const void* const[2], double, double[2]);
template void term_sum<std::int32_t, 1, false>(const signed char*, const void* const[1], double, double[1]);

}  // namespace orbits::series
