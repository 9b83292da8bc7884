// Synthetic series tables of the sizes the fitted tables have, for timing the evaluators
// independently of the fitted coefficients: a fixed pseudo-random sequence chooses the
// multiples (within each slot's limit) and the coefficients. The number of pairs per term
// (1..maxpairs) and the share of terms of degree 0 (percent) are chosen to match the
// fitted tables' average bytes and values per term.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

template <typename C>
struct SyntheticSeries {
    std::vector<signed char> args;
    std::vector<C> lon, lat, rad;
    sertab plan{};

    // slots: the slots terms may use (1-based); harm: maxharm for slots 1..18.
    SyntheticSeries(int nargs, const std::vector<int>& harm, const std::vector<int>& slots, int terms, int maxdeg,
                    int maxpairs, int degree0_percent, double distance, double scale) {
        std::uint64_t s = 0x9E3779B97F4A7C15ull;
        auto next = [&s](int n) {
            s = s * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<int>((s >> 33) % static_cast<std::uint64_t>(n));
        };
        auto coef = [&]() { return static_cast<C>(next(20001) - 10000); };
        args = {0, static_cast<signed char>(maxdeg)};
        for (int k = 0; k <= maxdeg; ++k) {
            lon.push_back(coef());
            lat.push_back(coef());
            rad.push_back(coef());
        }
        for (int t = 0; t < terms; ++t) {
            const int np = 1 + next(maxpairs);
            args.push_back(static_cast<signed char>(np));
            for (int p = 0; p < np; ++p) {
                const int m = slots[next(static_cast<int>(slots.size()))];
                int j = 1 + next(harm[m - 1]);
                if (next(2)) j = -j;
                args.push_back(static_cast<signed char>(j));
                args.push_back(static_cast<signed char>(m));
            }
            const int nt = next(100) < degree0_percent ? 0 : 1 + next(maxdeg);
            args.push_back(static_cast<signed char>(nt));
            for (int k = 0; k < 2 * (nt + 1); ++k) {
                lon.push_back(coef());
                lat.push_back(coef());
                rad.push_back(coef());
            }
        }
        args.push_back(-1);
        plan.nargs = static_cast<signed char>(nargs);
        for (int i = 0; i < 18 && i < static_cast<int>(harm.size()); ++i)
            plan.maxharm[i] = static_cast<signed char>(harm[i]);
        plan.maxpow = static_cast<signed char>(maxdeg);
        plan.argtab = args.data();
        plan.lontab = lon.data();
        plan.lattab = lat.data();
        plan.radtab = rad.data();
        plan.distance = distance;
        plan.timescale = 3652500.0;
        plan.scale = scale;
    }
};
