// The built-in orbit records. A record with a series takes its position from the series;
// its element values are kept for reference only.
#include <iterator>

#include "common/state.h"
#include "orbits/orbits.h"

namespace {

// Start values, in the order of the records below.
// clang-format off
//                 name               epoch      incl     node     peri     axis        dmotion     ecc       anomaly   equinox    mag    semidiam series     hlon hrad spare
const orbelem start_values[] = {
    {"Mercury        ", 2446800.5, 7.0048,  48.177,  29.074,  0.387098,  4.09236,    0.205628, 198.7199, 2446800.5, -0.42, 3.36,  &mer404, 0.0, 0.0, 0.0},
    {"Venus          ", 2446800.5, 3.3946,  76.561,  54.889,  0.723329,  1.60214,    0.006757, 9.0369,   2446800.5, -4.4,  8.34,  &ven404, 0.0, 0.0, 0.0},
    {"Earth          ", 2446800.5, 0.0,     0.0,     102.884, 0.999999,  0.985611,   0.016713, 1.1791,   2446800.5, -3.86, 0.0,   &ear404, 0.0, 0.0, 0.0},
    {"Mars           ", 2446800.5, 1.8498,  49.457,  286.343, 1.52371,   0.524023,   0.093472, 53.1893,  2446800.5, -1.52, 4.68,  &mar404, 0.0, 0.0, 0.0},
    {"Jupiter        ", 2446800.5, 1.3051,  100.358, 275.129, 5.20265,   0.0830948,  0.0481,   344.5086, 2446800.5, -9.4,  98.44, &jup404, 0.0, 0.0, 0.0},
    {"Saturn         ", 2446800.5, 2.4858,  113.555, 337.969, 9.5405,    0.033451,   0.052786, 159.6327, 2446800.5, -8.88, 82.73, &sat404, 0.0, 0.0, 0.0},
    {"Uranus         ", 2446800.5, 0.7738,  73.994,  98.746,  19.2233,   0.0116943,  0.045682, 84.8516,  2446800.5, -7.19, 35.02, &ura404, 0.0, 0.0, 0.0},
    {"Neptune        ", 2446800.5, 1.7697,  131.677, 250.623, 30.1631,   0.00594978, 0.009019, 254.2568, 2446800.5, -6.87, 33.5,  &nep404, 0.0, 0.0, 0.0},
    {"Pluto          ", 2446640.5, 17.1346, 110.204, 114.21,  39.4633,   0.0039757,  0.248662, 355.0554, 2446640.5, -1.0,  2.07,  &plu404, 0.0, 0.0, 0.0},
    {"Test orbit     ", 2446800.5, 1.8498,  49.457,  286.343, 1.52371,   0.524023,   0.093472, 53.1893,  2446800.5, -1.52, 4.68,  nullptr, 0.0, 0.0, 0.0},
};
// clang-format on

}  // namespace

orbelem mercury = start_values[0];
orbelem venus = start_values[1];
orbelem earth = start_values[2];
orbelem mars = start_values[3];
orbelem jupiter = start_values[4];
orbelem saturn = start_values[5];
orbelem uranus = start_values[6];
orbelem neptune = start_values[7];
orbelem pluto = start_values[8];
orbelem test = start_values[9];

void reset_orbit_records() {
    orbelem* const records[] = {&mercury, &venus, &earth, &mars, &jupiter, &saturn, &uranus, &neptune, &pluto, &test};
    for (std::size_t i = 0; i < std::size(records); ++i) *records[i] = start_values[i];
}
