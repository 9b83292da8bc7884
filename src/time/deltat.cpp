// Time scales. update derives terrestrial dynamical time (TDT) and universal time (UT)
// from the entered date JD according to the site's time-scale code and prints the date
// lines; deltat gives Delta T = TDT - UT in seconds for a decimal year.
#include <cmath>
#include <cstdint>

#include "common/constants.h"
#include "common/routines.h"
#include "common/state.h"

namespace {

constexpr int TABSTART = 1620;
constexpr int TABEND = 2013;
constexpr int TABSIZ = TABEND - TABSTART + 1;

// Delta T in hundredths of a second, one entry per year from 1620 to 2013; the entry of
// year n belongs to the decimal year n.0 of update's year scale (2000.0 is 2000 January
// 1.5). These anchor years hold fixed values: 1620, 1640, ... every 20 years to 1780,
// 1790, 1800, 1820, 1840, 1860, 1880, 1893, 1898 to 1903, 1913, 1920, 1940, 1955, 1960,
// 1980 and 1998 to 2013 (rising by exactly 100 a year from 2004 to 2012, then 200). The
// other entries are a monotone piecewise-cubic (PCHIP) interpolation through the anchors,
// rounded to 0.01 s; tools/deltat/gen_dt.py prints them. The course stays below zero from
// 1872 to 1902, with its minimum of -6.64 s in 1893.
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
      3315,   3371,   3435,   3505,   3581,   3663,   3748,   3838,   3931,   4027,  // 1960
      4124,   4222,   4322,   4421,   4519,   4616,   4710,   4802,   4890,   4975,  // 1970
      5054,   5131,   5207,   5283,   5358,   5433,   5507,   5580,   5653,   5724,  // 1980
      5794,   5862,   5930,   5995,   6059,   6122,   6182,   6241,   6297,   6347,  // 1990
      6383,   6414,   6550,   6640,   6700,   6800,   6900,   7000,   7100,   7200,  // 2000
      7300,   7400,   7500,   7700,  // 2010
};

static_assert(sizeof dt / sizeof dt[0] == 394);

}  // namespace

double deltat(double Y) {
    if (dtgiven != 0.0) return dtgiven;

    if (Y > TABEND) {
        // Continues the last table value with the last yearly slope, bending so that it
        // meets the 1913 value a century earlier.
        const double B = Y - TABEND;
        const double d = dt[TABSIZ - 1] - dt[TABSIZ - 2];
        const double K = 0.0001 * (dt[293] - (dt[TABSIZ - 1] - 100.0 * d));
        return 0.01 * (dt[TABSIZ - 1] + d * B + K * B * B);
    }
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

int update() {
    const double Y = 2000.0 + (JD - J2000) / 365.25;
    switch (jdflag) {
    case 0:
        TDT = JD;
        UT = JD;
        break;
    case 1:
        TDT = JD;
        UT = TDT - deltat(Y) / 86400.0;
        jtocal(UT);
        break;
    case 2:
        UT = JD;
        TDT = UT + deltat(Y) / 86400.0;
        jtocal(TDT);
        break;
    default:
        break;
    }
    jtocal(JD);
    return 0;
}
