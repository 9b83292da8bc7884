// Start-up: the banner, the observer's site from kestu.ini in the current directory, the
// geocentric place of the site and the reports.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/constants.h"
#include "common/routines.h"
#include "common/state.h"

namespace {

// The site file, one value per line. A line is read whole; a line that is missing (the
// file ended) leaves its variable as it is and reports nothing.
class SiteFile {
public:
    explicit SiteFile(const char* name) : in_(name) {}
    bool is_open() const { return in_.is_open(); }
    bool next(std::string& line) {
        if (!in_ || !std::getline(in_, line)) return false;
        return true;
    }

private:
    std::ifstream in_;
};

// Reads the next line into a double; false when the file has no line left. A line that
// does not begin with a number leaves the value unchanged.
bool read_double(SiteFile& f, double* v) {
    std::string line;
    if (!f.next(line)) return false;
    std::sscanf(line.c_str(), "%lf", v);
    return true;
}

bool read_int(SiteFile& f, int* v) {
    std::string line;
    if (!f.next(line)) return false;
    long long x;
    if (std::sscanf(line.c_str(), "%lld", &x) == 1) {
        // Out-of-range codes are illegal whatever their size; keep them illegal.
        *v = (x >= 0 && x <= 2) ? static_cast<int>(x) : -1;
    }
    return true;
}

}  // namespace

// Geocentric latitude (degrees) and distance from the Earth's centre (equatorial radii)
// of a site at geodetic latitude glat_deg and height h metres on the reference ellipsoid.
void site_geocentric(double glat_deg, double h, double* lat_deg, double* rho) {
    const double phi = glat_deg * DTR;
    const double fp = 1.0 - 1.0 / flat;
    const double fp2 = fp * fp;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double k = 1.0 / std::sqrt(c * c + fp2 * s * s);
    const double x = aearth * k + h;
    const double z = aearth * fp2 * k + h;
    const double r = std::sqrt(x * x * c * c + z * z * s * s);
    double lat = std::acos(std::min(1.0, x * c / r)) * RTD;
    if (glat_deg < 0.0) lat = -lat;
    *lat_deg = lat;
    *rho = r / aearth;
}

int kinit() {
    std::printf("\n\tVarnel's Ephemeris Program v5.4g\n\n");
    std::printf("Planetary and lunar positions approximate DE404.\n");

    SiteFile f("kestu.ini");
    if (f.is_open()) {
        if (read_double(f, &tlong)) std::printf("Terrestrial east longitude %.4f deg\n", tlong);
        if (read_double(f, &glat)) {
            read_double(f, &height);
            site_geocentric(glat, height, &tlat, &trho);
            std::printf("geocentric latitude %.4f deg\n", tlat);
            std::printf("Earth radius %.5f\n", trho);
        }
        if (read_double(f, &attemp)) std::printf("temperature %.1f C\n", attemp);
        if (read_double(f, &atpress)) std::printf("pressure %.0f mb\n", atpress);
        if (read_int(f, &jdflag)) {
            switch (jdflag) {
            case 0: std::printf("TDT and UT assumed equal.\n"); break;
            case 1: std::printf("Input time is TDT.\n"); break;
            case 2: std::printf("Input time is UT.\n"); break;
            default:
                std::printf("Illegal jdflag\n");
                std::exit(0);
            }
        }
        if (read_double(f, &dtgiven) && dtgiven != 0.0) std::printf("Using deltaT = %.2fs.\n", dtgiven);
    }
    return 0;
}
