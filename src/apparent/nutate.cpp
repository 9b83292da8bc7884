// Nutation: the 1980 IAU series for the nutation in longitude and in obliquity, cached
// on the exact date of the last evaluation, and the rotation of a vector from the mean
// to the true equator and equinox of date.
#include <bit>
#include <cmath>
#include <cstdint>

#include "apparent/apparent.h"
#include "apparent/apparent_session.h"
#include "common/constants.h"
#include "common/state.h"
#include "orbits/multiple_angles.h"
#include "orbits/orbits.h"

namespace {

// The terms of the 1980 IAU theory of nutation (Seidelmann 1982, Celest. Mech. 27, 79;
// Explanatory Supplement to the Astronomical Almanac 1992, 3.222) in their published
// order, without the leading Omega term, which nutlo applies on its own. Columns:
// multipliers of l, l', F, D, Omega; sine coefficient in longitude and its rate;
// cosine coefficient in obliquity and its rate. Coefficients in 0.0001 arcsec, rates in
// 0.0001 arcsec per Julian millennium (ten times the published per-century values, so
// every entry is a whole number).
// clang-format off
constexpr std::int16_t nt[105][9] = {
    {0, 0, 0, 0, 2, 2062, 2, -895, 5},
    {-2, 0, 2, 0, 1, 46, 0, -24, 0},
    {2, 0, -2, 0, 0, 11, 0, 0, 0},
    {-2, 0, 2, 0, 2, -3, 0, 1, 0},
    {1, -1, 0, -1, 0, -3, 0, 0, 0},
    {0, -2, 2, -2, 1, -2, 0, 1, 0},
    {2, 0, -2, 0, 1, 1, 0, 0, 0},
    {0, 0, 2, -2, 2, -13187, -16, 5736, -31},
    {0, 1, 0, 0, 0, 1426, -34, 54, -1},
    {0, 1, 2, -2, 2, -517, 12, 224, -6},
    {0, -1, 2, -2, 2, 217, -5, -95, 3},
    {0, 0, 2, -2, 1, 129, 1, -70, 0},
    {2, 0, 0, -2, 0, 48, 0, 1, 0},
    {0, 0, 2, -2, 0, -22, 0, 0, 0},
    {0, 2, 0, 0, 0, 17, -1, 0, 0},
    {0, 1, 0, 0, 1, -15, 0, 9, 0},
    {0, 2, 2, -2, 2, -16, 1, 7, 0},
    {0, -1, 0, 0, 1, -12, 0, 6, 0},
    {-2, 0, 0, 2, 1, -6, 0, 3, 0},
    {0, -1, 2, -2, 1, -5, 0, 3, 0},
    {2, 0, 0, -2, 1, 4, 0, -2, 0},
    {0, 1, 2, -2, 1, 4, 0, -2, 0},
    {1, 0, 0, -1, 0, -4, 0, 0, 0},
    {2, 1, 0, -2, 0, 1, 0, 0, 0},
    {0, 0, -2, 2, 1, 1, 0, 0, 0},
    {0, 1, -2, 2, 0, -1, 0, 0, 0},
    {0, 1, 0, 0, 2, 1, 0, 0, 0},
    {-1, 0, 0, 1, 1, 1, 0, 0, 0},
    {0, 1, 2, -2, 0, -1, 0, 0, 0},
    {0, 0, 2, 0, 2, -2274, -2, 977, -5},
    {1, 0, 0, 0, 0, 712, 1, -7, 0},
    {0, 0, 2, 0, 1, -386, -4, 200, 0},
    {1, 0, 2, 0, 2, -301, 0, 129, -1},
    {1, 0, 0, -2, 0, -158, 0, -1, 0},
    {-1, 0, 2, 0, 2, 123, 0, -53, 0},
    {0, 0, 0, 2, 0, 63, 0, -2, 0},
    {1, 0, 0, 0, 1, 63, 1, -33, 0},
    {-1, 0, 0, 0, 1, -58, -1, 32, 0},
    {-1, 0, 2, 2, 2, -59, 0, 26, 0},
    {1, 0, 2, 0, 1, -51, 0, 27, 0},
    {0, 0, 2, 2, 2, -38, 0, 16, 0},
    {2, 0, 0, 0, 0, 29, 0, -1, 0},
    {1, 0, 2, -2, 2, 29, 0, -12, 0},
    {2, 0, 2, 0, 2, -31, 0, 13, 0},
    {0, 0, 2, 0, 0, 26, 0, -1, 0},
    {-1, 0, 2, 0, 1, 21, 0, -10, 0},
    {-1, 0, 0, 2, 1, 16, 0, -8, 0},
    {1, 0, 0, -2, 1, -13, 0, 7, 0},
    {-1, 0, 2, 2, 1, -10, 0, 5, 0},
    {1, 1, 0, -2, 0, -7, 0, 0, 0},
    {0, 1, 2, 0, 2, 7, 0, -3, 0},
    {0, -1, 2, 0, 2, -7, 0, 3, 0},
    {1, 0, 2, 2, 2, -8, 0, 3, 0},
    {1, 0, 0, 2, 0, 6, 0, 0, 0},
    {2, 0, 2, -2, 2, 6, 0, -3, 0},
    {0, 0, 0, 2, 1, -6, 0, 3, 0},
    {0, 0, 2, 2, 1, -7, 0, 3, 0},
    {1, 0, 2, -2, 1, 6, 0, -3, 0},
    {0, 0, 0, -2, 1, -5, 0, 3, 0},
    {1, -1, 0, 0, 0, 5, 0, 0, 0},
    {2, 0, 2, 0, 1, -5, 0, 3, 0},
    {0, 1, 0, -2, 0, -4, 0, 0, 0},
    {1, 0, -2, 0, 0, 4, 0, 0, 0},
    {0, 0, 0, 1, 0, -4, 0, 0, 0},
    {1, 1, 0, 0, 0, -3, 0, 0, 0},
    {1, 0, 2, 0, 0, 3, 0, 0, 0},
    {1, -1, 2, 0, 2, -3, 0, 1, 0},
    {-1, -1, 2, 2, 2, -3, 0, 1, 0},
    {-2, 0, 0, 0, 1, -2, 0, 1, 0},
    {3, 0, 2, 0, 2, -3, 0, 1, 0},
    {0, -1, 2, 2, 2, -3, 0, 1, 0},
    {1, 1, 2, 0, 2, 2, 0, -1, 0},
    {-1, 0, 2, -2, 1, -2, 0, 1, 0},
    {2, 0, 0, 0, 1, 2, 0, -1, 0},
    {1, 0, 0, 0, 2, -2, 0, 1, 0},
    {3, 0, 0, 0, 0, 2, 0, 0, 0},
    {0, 0, 2, 1, 2, 2, 0, -1, 0},
    {-1, 0, 0, 0, 2, 1, 0, -1, 0},
    {1, 0, 0, -4, 0, -1, 0, 0, 0},
    {-2, 0, 2, 2, 2, 1, 0, -1, 0},
    {-1, 0, 2, 4, 2, -2, 0, 1, 0},
    {2, 0, 0, -4, 0, -1, 0, 0, 0},
    {1, 1, 2, -2, 2, 1, 0, -1, 0},
    {1, 0, 2, 2, 1, -1, 0, 1, 0},
    {-2, 0, 2, 4, 2, -1, 0, 1, 0},
    {-1, 0, 4, 0, 2, 1, 0, 0, 0},
    {1, -1, 0, -2, 0, 1, 0, 0, 0},
    {2, 0, 2, -2, 1, 1, 0, -1, 0},
    {2, 0, 2, 2, 2, -1, 0, 0, 0},
    {1, 0, 0, 2, 1, -1, 0, 0, 0},
    {0, 0, 4, -2, 2, 1, 0, 0, 0},
    {3, 0, 2, -2, 2, 1, 0, 0, 0},
    {1, 0, 2, -2, 0, -1, 0, 0, 0},
    {0, 1, 2, 0, 1, 1, 0, 0, 0},
    {-1, -1, 0, 2, 1, 1, 0, 0, 0},
    {0, 0, -2, 0, 1, -1, 0, 0, 0},
    {0, 0, 2, -1, 2, -1, 0, 0, 0},
    {0, 1, 0, 2, 0, -1, 0, 0, 0},
    {1, 0, -2, -2, 0, -1, 0, 0, 0},
    {0, -1, 2, 0, 1, -1, 0, 0, 0},
    {1, 1, 0, -2, 1, -1, 0, 0, 0},
    {1, 0, -2, 2, 0, -1, 0, 0, 0},
    {2, 0, 0, 2, 0, 1, 0, 0, 0},
    {0, 0, 2, 4, 2, -1, 0, 0, 0},
    {0, 1, 0, 1, 0, 1, 0, 0, 0},
};
// clang-format on

// Sines and cosines of 1, 2, ... times each fundamental argument: row 0 l, 1 l', 2 F,
// 3 D, 4 Omega; and the sines negated, so that a negative multiple reads its sine as it is.
double ss[5][8];
double nss[5][8];
double cc[5][8];

// The rows of the table read once into the form the sum needs: for each row the sines
// and cosines of its nonzero multiples in column order, and its coefficients as doubles.
struct Row {
    int n;                    // nonzero multiples
    const double* sine[5];    // &ss or &nss entry
    const double* cosine[5];  // &cc entry
    double f, df, g, dg;      // longitude and obliquity coefficients and their rates
    bool has_df, has_dg;
};

struct Rows {
    Row row[105]{};
    Rows() {
        for (int r = 0; r < 105; ++r) {
            Row& w = row[r];
            w.n = 0;
            for (int m = 0; m < 5; ++m) {
                const int j = nt[r][m];
                if (j == 0) continue;
                const int k = (j < 0 ? -j : j) - 1;  // j is not 0: k >= 0
                // cppcheck-suppress negativeIndex ; k >= 0 above, as j is not 0
                w.sine[w.n] = j < 0 ? &nss[m][k] : &ss[m][k];
                w.cosine[w.n] = &cc[m][k];
                ++w.n;
            }
            w.f = nt[r][5];
            w.df = nt[r][6];
            w.g = nt[r][7];
            w.dg = nt[r][8];
            w.has_df = nt[r][6] != 0;
            w.has_dg = nt[r][8] != 0;
        }
    }
};
const Rows rows;

// Fills ss[k][0..n-1] and cc[k][0..n-1] with the sines and cosines of 1..n times arg,
// from one library sine and cosine by the addition formulas, the recurrence of the
// series rows.
void sscc(int k, double arg, int n) {
    orbits::multiples(std::sin(arg), std::cos(arg), n, [k](int i, double sn, double cn) {
        ss[k][i] = sn;
        nss[k][i] = -sn;
        cc[k][i] = cn;
    });
}

// Reduces the linear part a + b*T of a fundamental argument (arcseconds) to one turn.
double turn_reduce(double a, double b, double T) {
    const double x = a + b * T;
    return x - TURNAS * std::floor(x / TURNAS);
}

}  // namespace

int nutlo(double J) {
    if (J == jdnut) return 0;
    jdnut = J;

    const double T = (J - J2000) / JULIAN_CENTURY;
    const double T2 = T * T;
    const double T10 = T / 10.0;

    // Fundamental arguments, arcseconds, then radians.
    const double OM = (turn_reduce(450160.280, -6962890.539, T) + (7.455 + 0.008 * T) * T2) * STR;
    const double MS = (turn_reduce(1287099.804, 129596581.224, T) - (0.577 + 0.012 * T) * T2) * STR;
    const double MM = (turn_reduce(485866.733, 1717915922.633, T) + (31.310 + 0.064 * T) * T2) * STR;
    const double FF = (turn_reduce(335778.877, 1739527263.137, T) + (-13.257 + 0.011 * T) * T2) * STR;
    const double DD = (turn_reduce(1072261.307, 1602961601.328, T) + (-6.891 + 0.019 * T) * T2) * STR;

    sscc(0, MM, 3);
    sscc(1, MS, 2);
    sscc(2, FF, 4);
    sscc(3, DD, 4);
    sscc(4, OM, 2);

    double C = 0.0;  // longitude sum
    double D = 0.0;  // obliquity sum
    for (const Row& row : rows.row) {
        // The angle of the row: the product of its multiples' sines and cosines by the
        // addition formulas, in column order.
        double sv = *row.sine[0];
        double cv = *row.cosine[0];
        for (int i = 1; i < row.n; ++i) {
            const double su = *row.sine[i];
            const double cu = *row.cosine[i];
            const double sw = su * cv + cu * sv;
            cv = cu * cv - su * sv;
            sv = sw;
        }
        double f = row.f;
        if (row.has_df) f += T10 * row.df;
        double g = row.g;
        if (row.has_dg) g += T10 * row.dg;
        C += f * sv;
        D += g * cv;
    }
    // The leading term, in Omega alone.
    C += (-171996.0 - 1742.0 * T10) * ss[4][0];
    D += (92025.0 + 89.0 * T10) * cc[4][0];

    nutl = 0.0001 * STR * C;
    nuto = 0.0001 * STR * D;
    return 0;
}

// Rotates p from the mean to the true equator and equinox of J: onto the ecliptic by the
// mean obliquity, about the ecliptic pole by the nutation in longitude, and back to the
// equator by the true obliquity. The product is written out exactly, with no small-angle
// shortcut.
int nutate(double J, double p[3]) {
    nutlo(J);
    epsiln(J);

    // The cosines and sines of the rotation, kept for the obliquity and nutation they were
    // made from (compared bit for bit).
    NutationRotation& r = apparent_session.rotation;
    std::uint64_t(&key)[3] = r.key;
    double &ce = r.ce, &se = r.se, &sino = r.sino, &cl = r.cl, &sl = r.sl;
    const std::uint64_t now[3] = {std::bit_cast<std::uint64_t>(eps), std::bit_cast<std::uint64_t>(nutl),
                                  std::bit_cast<std::uint64_t>(nuto)};
    if (now[0] != key[0] || now[1] != key[1] || now[2] != key[2]) {
        ce = std::cos(eps + nuto);
        se = std::sin(eps + nuto);
        sino = std::sin(nuto);
        cl = std::cos(nutl);
        sl = std::sin(nutl);
        for (int i = 0; i < 3; ++i) key[i] = now[i];
    }

    double q[3];
    q[0] = cl * p[0] - sl * coseps * p[1] - sl * sineps * p[2];
    q[1] = sl * ce * p[0] + (cl * coseps * ce + sineps * se) * p[1] - (sino + (1.0 - cl) * sineps * ce) * p[2];
    q[2] = sl * se * p[0] + (sino + (cl - 1.0) * se * coseps) * p[1] + (cl * sineps * se + coseps * ce) * p[2];
    p[0] = q[0];
    p[1] = q[1];
    p[2] = q[2];
    return 0;
}
