// The fundamental arguments: mean longitudes of the planets, the Delaunay arguments and
// the Moon's mean longitude of date, for one date and for a pair of dates.
#include "orbits/fundamental_args.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "common/constants.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"

namespace orbits::series {

MeanArgs mean_args;

namespace {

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
    {10,
     1072261.2202445078,
     1602961600.9939659,
     6,
     {-6.735220237445752, 0.006949274683605842, -3.702060118571e-05, 2.560078201452e-09, 2.555243317839e-11,
      -3.207663637426e-13}},
    {11,
     335779.5141288474,
     1739527262.8437717,
     6,
     {-13.117809789650071, -0.0007531187848233799, -2.165750777942e-06, -2.790392351314e-09, 4.189032191814e-11,
      4.474984866301e-13}},
    {12,
     1287102.7407441526,
     129596581.0230432,
     9,
     {-0.5528130642178309, 8.74737173673247e-05, -1.1297037031e-05, -4.77258489e-08, 8.8555011e-11, 4.237343e-13,
      -3.83508e-15, -1.039e-17, 1.62e-20}},
    // Slot 13: the bracket is evaluated separately below.
    {13, 485868.1746582533, 1717915922.8846793, 0, {}},
    {14,
     785939.8092105242,
     1732564372.0442266,
     6,
     {-5.65504600274714, 0.006901724852838049, -6.073960534117e-05, -1.024222633731e-08, 2.235210987108e-10,
      7.200592540556e-14}},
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

// The arguments of Ja are kept too, and put back into Args when the same pair is asked
// again, so that Args holds Ja's arguments whichever way the call went.
PairArgsCache pair_args_cache;

void mean_elements_pair(double Ja, double Jb, ArgsPair& p) {
    PairArgsCache& c = pair_args_cache;
    std::uint64_t(&last)[2] = c.last;
    bool& valid = c.valid;
    double(&args_a)[kRows] = c.args_a;
    double& lp_a = c.lp_a;
    ArgsPair& kept = c.kept;
    const std::uint64_t now[2] = {std::bit_cast<std::uint64_t>(Ja), std::bit_cast<std::uint64_t>(Jb)};
    if (!valid || now[0] != last[0] || now[1] != last[1]) {
        mean_elements(Jb);
        std::copy(std::begin(mean_args.args), std::end(mean_args.args), kept.b);
        kept.lp_b = mean_args.lp_equinox;
        mean_elements(Ja);
        std::copy(std::begin(mean_args.args), std::end(mean_args.args), args_a);
        lp_a = mean_args.lp_equinox;
        last[0] = now[0];
        last[1] = now[1];
        valid = true;
    } else {
        std::copy(std::begin(args_a), std::end(args_a), mean_args.args);
        mean_args.lp_equinox = lp_a;
    }
    p = kept;
}

}  // namespace orbits::series

int mean_elements(double J) {
    using namespace orbits::series;
    const double T = (J - J2000) / JULIAN_CENTURY;
    const double T2 = T * T;
    for (const FundArg& f : fund) {
        double v = f.rate * T + f.constant;
        v = v - TURNAS * std::floor(v / TURNAS);
        const double P = f.slot == 13 ? bracket_l(T) : horner_up(f.c, f.n, T);
        const double value = v + T2 * P;
        mean_args.args[f.slot - 1] = STR * value;
        if (f.slot == 14) mean_args.lp_equinox = value;
    }
    return 0;
}

namespace orbits {

double args_slot(int n) { return series::mean_args.args[n - 1]; }
double lp_equinox() { return series::mean_args.lp_equinox; }
double linear_arg(int n, double T) { return series::planet_arg(n - 1, T); }

}  // namespace orbits
