// The series evaluators: gplan (double coefficients over the linear mean longitudes),
// g3plan, g2plan and g1plan (32-bit coefficients over the fundamental arguments), and the
// two-date forms of the last three.
#include <cmath>
#include <cstdint>

#include "common/constants.h"
#include "orbits/angle_rows.h"
#include "orbits/decoded_series.h"
#include "orbits/fundamental_args.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"
#include "orbits/series_lanes.h"
#include "orbits/series_sum.h"

using namespace orbits::series;

namespace {

int clamp_rows(int n, int limit) { return n < 0 ? 0 : (n > limit ? limit : n); }

// The sums of the descriptor's NT tables at Ja and Jb in one pass over the rows of the
// slots 0..rows-1: the arguments of Jb in ap, those of Ja left in mean_args. False, computing
// nothing, for a descriptor that is not one of the program's own.
template <int NT>
bool pair_sums(double Ja, double Jb, const sertab* plan, const void* const tab[NT], int rows, ArgsPair& ap,
               double sa[NT], double sb[NT]) {
    Decoded<NT>* d = cached<std::int32_t, NT>(plan, tab);
    if (d == nullptr) return false;
    mean_elements_pair(Ja, Jb, ap);
    const double Ta = (Ja - J2000) / plan->timescale;
    const double Tb = (Jb - J2000) / plan->timescale;
    fill_rows_pair(plan, rows, mean_args.args, ap.b);
    decoded_sum_pair<NT>(*d, Ta, Tb, sa, sb);
    return true;
}

}  // namespace

int gplan(double J, const sertab* plan, double polar[3]) {
    const double T = (J - J2000) / plan->timescale;
    double arg[9];
    const int rows = clamp_rows(plan->nargs, 9);
    for (int i = 0; i < rows; ++i) {
        if (plan->maxharm[i] <= 0) continue;
        arg[i] = planet_arg(i, T);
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
    fill_rows(plan, clamp_rows(plan->nargs, kRows), mean_args.args);
    const void* const tab[3] = {plan->lontab, plan->lattab, plan->radtab};
    double sum[3];
    series_sum<std::int32_t, 3, false>(plan, tab, T, sum);
    const double added = (slot >= 1 && slot <= kRows) ? mean_args.args[slot - 1] : 0.0;
    polar[0] = STR * plan->scale * sum[0] + added;
    polar[1] = STR * plan->scale * sum[1];
    polar[2] = plan->distance * (1.0 + STR * plan->scale * sum[2]);
    return 0;
}

int g2plan(double J, const sertab* plan, double pol[3]) {
    mean_elements(J);
    const double T = (J - J2000) / plan->timescale;
    fill_rows(plan, clamp_rows(plan->nargs, kRows), mean_args.args);
    const void* const tab[2] = {plan->lontab, plan->radtab};
    double sum[2];
    series_sum<std::int32_t, 2, false>(plan, tab, T, sum);
    pol[0] = plan->scale * sum[0];
    pol[2] = plan->scale * sum[1];
    return 0;
}

double g1plan(double J, const sertab* plan) {
    const double T = (J - J2000) / plan->timescale;
    mean_elements(J);
    fill_rows(plan, kRows, mean_args.args);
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
    ArgsPair ap;
    double sa[3], sb[3];
    if (!pair_sums<3>(Ja, Jb, plan, tab, clamp_rows(plan->nargs, kRows), ap, sa, sb)) return false;
    const bool slot = body >= 1 && body <= kRows;
    const double added_a = slot ? mean_args.args[body - 1] : 0.0;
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
    ArgsPair ap;
    double sa[2], sb[2];
    if (!pair_sums<2>(Ja, Jb, plan, tab, clamp_rows(plan->nargs, kRows), ap, sa, sb)) return false;
    pol_a[0] = plan->scale * sa[0];
    pol_a[2] = plan->scale * sa[1];
    pol_b[0] = plan->scale * sb[0];
    pol_b[2] = plan->scale * sb[1];
    lp[0] = mean_args.lp_equinox;
    lp[1] = ap.lp_b;
    return true;
}

bool g1plan_pair(double Ja, double Jb, const sertab* plan, double out[2]) {
    const void* const tab[1] = {plan->lontab};
    ArgsPair ap;
    double sa[1], sb[1];
    if (!pair_sums<1>(Ja, Jb, plan, tab, kRows, ap, sa, sb)) return false;
    out[0] = plan->scale * sa[0];
    out[1] = plan->scale * sb[0];
    return true;
}

}  // namespace orbits
