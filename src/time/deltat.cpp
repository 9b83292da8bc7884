// Time scales. update derives terrestrial dynamical time (TDT) and universal time (UT)
// from the entered date JD according to the site's time-scale code and prints the date
// lines; deltat gives Delta T = TDT - UT in seconds for a decimal year.
#include <cmath>
#include <cstdint>

#include "common/constants.h"
#include "common/state.h"
#include "time/time.h"

namespace {

constexpr int TABSTART = 1620;
constexpr int TABEND = 2022;
constexpr int TABSIZ = TABEND - TABSTART + 1;

// Delta T in hundredths of a second, one entry per year from 1620 to 2022; the entry of
// year n belongs to the decimal year n.0 of update's year scale (2000.0 is 2000 January
// 1.5). Up to 1962 the entries are historical: these anchor years hold fixed values:
// 1620, 1640, ... every 20 years to 1780, 1790, 1800, 1820, 1840, 1860, 1880, 1893, 1898
// to 1903, 1913, 1920, 1940, 1955 and 1960, and the other entries are a monotone
// piecewise-cubic (PCHIP) interpolation through them, rounded to 0.01 s. The course stays
// below zero from 1872 to 1902, with its minimum of -6.64 s in 1893. From 1963 on the
// entries are measured: 32.184 s + (TAI-UTC) - (UT1-UTC) from the IERS EOP C04 daily
// series, which ends in November 2022. tools/deltat/gen_dt.py prints the whole table.
// clang-format off
const std::int16_t dt[TABSIZ] = {
     12400,  12000,  11606,  11219,  10839,  10466,  10102,   9746,   9400,   9064,  // 1620
      8739,   8425,   8123,   7833,   7556,   7292,   7043,   6809,   6590,   6387,  // 1630
      6200,   6027,   5862,   5706,   5557,   5415,   5280,   5150,   5026,   4906,  // 1640
      4790,   4677,   4567,   4458,   4351,   4245,   4138,   4031,   3923,   3813,  // 1650
      3700,   3584,   3466,   3345,   3223,   3100,   2977,   2854,   2733,   2613,  // 1660
      2496,   2382,   2271,   2165,   2064,   1969,   1880,   1798,   1723,   1657,  // 1670
      1600,   1548,   1495,   1444,   1393,   1343,   1294,   1248,   1202,   1159,  // 1680
      1119,   1081,   1046,   1014,    985,    960,    939,    922,    910,    903,  // 1690
       900,    901,    904,    910,    917,    925,    935,    946,    958,    970,  // 1700
       983,    997,   1010,   1024,   1037,   1050,   1062,   1073,   1084,   1093,  // 1710
      1100,   1106,   1112,   1118,   1123,   1127,   1132,   1136,   1140,   1144,  // 1720
      1148,   1152,   1156,   1160,   1165,   1170,   1175,   1180,   1186,   1193,  // 1730
      1200,   1208,   1218,   1230,   1243,   1257,   1272,   1288,   1304,   1321,  // 1740
      1339,   1356,   1374,   1392,   1409,   1426,   1443,   1459,   1474,   1487,  // 1750
      1500,   1512,   1525,   1538,   1552,   1565,   1578,   1592,   1605,   1618,  // 1760
      1630,   1642,   1653,   1663,   1672,   1680,   1687,   1692,   1697,   1699,  // 1770
      1700,   1700,   1700,   1700,   1700,   1700,   1700,   1700,   1700,   1700,  // 1780
      1700,   1692,   1670,   1638,   1598,   1553,   1507,   1463,   1423,   1391,  // 1790
      1370,   1356,   1344,   1333,   1324,   1315,   1308,   1301,   1294,   1288,  // 1800
      1282,   1277,   1271,   1264,   1258,   1251,   1243,   1234,   1224,   1213,  // 1810
      1200,   1183,   1161,   1133,   1100,   1064,   1025,    983,    940,    896,  // 1820
       852,    808,    766,    726,    689,    656,    627,    603,    585,    574,  // 1830
       570,    572,    576,    583,    593,    604,    617,    631,    647,    663,  // 1840
       679,    695,    711,    727,    741,    754,    765,    775,    782,    786,  // 1850
       788,    779,    754,    713,    660,    595,    521,    439,    351,    259,  // 1860
       164,     68,    -27,   -119,   -207,   -288,   -361,   -425,   -477,   -516,  // 1870
      -540,   -556,   -571,   -585,   -598,   -611,   -622,   -633,   -642,   -650,  // 1880
      -656,   -660,   -663,   -664,   -653,   -623,   -579,   -525,   -466,   -374,  // 1890
      -272,   -154,     -2,    124,    256,    394,    535,    677,    820,    960,  // 1900
      1097,   1228,   1351,   1465,   1577,   1692,   1805,   1910,   2000,   2071,  // 1910
      2116,   2145,   2170,   2192,   2212,   2229,   2244,   2258,   2270,   2281,  // 1920
      2291,   2301,   2311,   2321,   2333,   2345,   2358,   2373,   2391,   2411,  // 1930
      2433,   2460,   2492,   2529,   2569,   2613,   2660,   2709,   2760,   2812,  // 1940
      2864,   2915,   2966,   3015,   3063,   3107,   3148,   3186,   3225,   3267,  // 1950
      3315,   3371,   3435,   3447,   3503,   3574,   3654,   3743,   3830,   3920,  // 1960
      4018,   4117,   4223,   4337,   4448,   4548,   4646,   4752,   4853,   4959,  // 1970
      5054,   5138,   5217,   5296,   5379,   5434,   5487,   5532,   5582,   5630,  // 1980
      5686,   5757,   5831,   5912,   5998,   6079,   6163,   6229,   6297,   6347,  // 1990
      6383,   6409,   6430,   6447,   6457,   6469,   6485,   6515,   6546,   6578,  // 2000
      6607,   6632,   6660,   6691,   6728,   6764,   6810,   6859,   6897,   6922,  // 2010
      6936,   6936,   6929,  // 2020
};
// clang-format on

static_assert(sizeof dt / sizeof dt[0] == TABSIZ);

// After the table. For its first TREND_YEARS the yearly rate moves evenly from the
// table's last yearly step to the mean rate of the table's last decade, so that the curve
// leaves the table with the slope it has there. A cubic then carries it over JOIN_YEARS
// onto the long-term parabola of tidal braking, -20 s + 32 s u^2 with u in centuries from
// 1820 (Morrison and Stephenson), meeting it with the parabola's value and slope; from
// there on the parabola alone. Value and slope are continuous at every junction.
constexpr double TREND_YEARS = 10.0;
constexpr double JOIN_YEARS = 200.0;

double longterm(double Y) {
    const double u = 0.01 * (Y - 1820.0);
    return -20.0 + 32.0 * u * u;
}

double longterm_rate(double Y) { return 0.0064 * (Y - 1820.0); }  // seconds a year

double extrapolated(double Y) {
    const double v0 = 0.01 * dt[TABSIZ - 1];
    const double s0 = 0.01 * (dt[TABSIZ - 1] - dt[TABSIZ - 2]);
    const double s1 = 0.01 * (dt[TABSIZ - 1] - dt[TABSIZ - 11]) / 10.0;
    const double tau = Y - TABEND;
    if (tau <= TREND_YEARS) return v0 + s0 * tau + 0.5 * (s1 - s0) * tau * tau / TREND_YEARS;

    const double y1 = TABEND + TREND_YEARS;
    const double v1 = v0 + 0.5 * (s0 + s1) * TREND_YEARS;
    const double y2 = y1 + JOIN_YEARS;
    if (Y >= y2) return longterm(Y);

    // Cubic Hermite from (y1, v1, slope s1) to (y2, longterm, longterm_rate).
    const double h = JOIN_YEARS;
    const double t = (Y - y1) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2.0 * t3 - 3.0 * t2 + 1.0) * v1 + (t3 - 2.0 * t2 + t) * h * s1 + (-2.0 * t3 + 3.0 * t2) * longterm(y2) +
           (t3 - t2) * h * longterm_rate(y2);
}

}  // namespace

double deltat(double Y) {
    if (dtgiven != 0.0) return dtgiven;

    if (Y > TABEND) return extrapolated(Y);
    if (!(Y >= TABSTART)) {  // before the table (and any non-number)
        if (Y >= 948.0) {
            const double B = 0.01 * (Y - 2000.0);
            return 23.58 * B * B + 100.3 * B + 101.6;
        }
        const double B = 0.01 * (Y - 2000.0) + 3.75;
        return 35.0 * B * B + 40.0;
    }

    // Bessel's interpolation formula on the yearly entries, to fourth differences as far
    // as the table reaches.
    const double fl = std::floor(Y);
    const int i = static_cast<int>(fl) - TABSTART;
    const double p = Y - fl;
    double A = dt[i];
    if (i < TABSIZ - 1) {
        A += p * (dt[i + 1] - dt[i]);
        if (i > 0 && i < TABSIZ - 2) {
            // First differences d[k] = dt[i-1+k] - dt[i-2+k]; one reaching outside the
            // table counts as 0.
            double d[5];
            for (int k = 0; k < 5; ++k) {
                const int hi = i - 1 + k;
                const int lo = i - 2 + k;
                d[k] = (lo < 0 || hi >= TABSIZ) ? 0.0 : static_cast<double>(dt[hi] - dt[lo]);
            }
            double s[4];
            for (int k = 0; k < 4; ++k) s[k] = d[k + 1] - d[k];
            double q = 0.25 * p * (p - 1.0);
            A += q * (s[1] + s[2]);

            double t[3];
            for (int k = 0; k < 3; ++k) t[k] = s[k + 1] - s[k];
            q = 2.0 * q / 3.0;
            A += (p - 0.5) * q * t[1];

            if (i >= 2) {
                const double f0 = t[1] - t[0];
                const double f1 = t[2] - t[1];
                q = 0.125 * q * (p + 1.0) * (p - 2.0);
                A += q * (f0 + f1);
            }
        }
    }
    double ans = 0.01 * A;
    if (Y < 1955.0) {
        const double B = Y - 1955.0;
        ans += -1.8199999999999938e-5 * B * B;
    }
    return ans;
}

bool time_scales(double jd, double* tdt, double* ut) {
    const double Y = 2000.0 + (jd - J2000) / 365.25;
    switch (jdflag) {
    case 0:
        *tdt = jd;
        *ut = jd;
        return true;
    case 1:
        *tdt = jd;
        *ut = *tdt - deltat(Y) / 86400.0;
        return true;
    case 2:
        *ut = jd;
        *tdt = *ut + deltat(Y) / 86400.0;
        return true;
    default: return false;
    }
}

int update() {
    if (time_scales(JD, &TDT, &UT)) {
        if (jdflag == 1) jtocal(UT);
        if (jdflag == 2) jtocal(TDT);
    }
    jtocal(JD);
    return 0;
}
