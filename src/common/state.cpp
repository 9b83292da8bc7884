#include "common/state.h"

#include <limits>

#include "common/constants.h"
#include "common/output_guard.h"
#include "common/routines.h"
#include "common/script_file.h"
#include "common/whole_file.h"
#include "horizon/altaz_hook.h"
#include "observe/chart_file.h"
#include "observe/gate_quiet.h"
#include "observe/gate_verdict.h"
#include "observe/pass_summary.h"

// Start-of-run values of the variables whose start is not zero or empty. Each is written
// once here and serves both the definition and reset_module_state.
namespace start {
constexpr double tlong = -71.13;
constexpr double glat = 42.17;
constexpr double tlat = 42.38;
constexpr double trho = 0.9985;
constexpr double attemp = 20.0;
constexpr double atpress = 1013.0;
constexpr double djd = 0.0013889;
constexpr int ntab = 1;
constexpr int objnum = 88;
constexpr long cyear = 2002;
constexpr int month = 1;
constexpr double day = 1.0;
constexpr double jdeps = -1.0;  // no obliquity computed yet
constexpr double jdnut = -1.0;  // no nutation computed yet
constexpr double jvearth = -1.0;  // no Earth velocity computed yet
constexpr const char* orbnam = "orbit.cat";
}  // namespace start

double JD = 0.0, TDT = 0.0, UT = 0.0;

double tlong = start::tlong;
double glat = start::glat;
double height = 0.0;
double tlat = start::tlat;
double trho = start::trho;
double attemp = start::attemp;
double atpress = start::atpress;
int jdflag = 0;
double dtgiven = 0.0;
double Clightaud = Clight * 86400.0 / au;

double djd = start::djd;
int ntab = start::ntab;
int objnum = start::objnum;
void* elobject = nullptr;

double rearth[3] = {0.0, 0.0, 0.0};
double eapolar[3] = {0.0, 0.0, 0.0};
double robject[3] = {0.0, 0.0, 0.0};
double obpolar[3] = {0.0, 0.0, 0.0};

long cyear = start::cyear;
int month = start::month;
double day = start::day;
int hours = 0;
int minutes = 0;
double seconds = 0.0;

double jdeps = start::jdeps, eps = 0.0, coseps = 0.0, sineps = 0.0;
double jdnut = start::jdnut, nutl = 0.0, nuto = 0.0;
ObliquityEntry eps_previous;

double EO = 0.0, SE = 0.0, SO = 0.0, pq = 0.0, ep = 0.0, qe = 0.0;

double jvearth = start::jvearth;
double vearth[3] = {0.0, 0.0, 0.0};

double dradt = 0.0, ddecdt = 0.0;

double r_trnsit = 0.0, r_rise = 0.0, r_set = 0.0;
int f_trnsit = 0;
double t_trnsit = 0.0, t_rise = 0.0, t_set = 0.0;

// No maximum altitude until an observing configuration is loaded.
double eminra = 0.0, emaxra = 0.0, emindec = 0.0, emaxdec = 0.0, eminmag = 0.0,
       emaxalt = std::numeric_limits<double>::infinity();
std::string eclass;
int erangecnt = 0;
std::vector<double> eminalt, eazstart, eazend;

std::vector<std::string> cameraini;
int caminicnt = 0;
std::vector<std::string> exposure;
int expinicnt = 0;
std::vector<std::string> waitini;
int waitinicnt = 0;

double mosaic_ra = 0.0, mosaic_dec = 0.0;
int mosaic_ranum = 0, mosaic_decnum = 0;

std::string starnam;
std::string orbnam = start::orbnam;
int linenum = 0;
int orblinenum = 0;
int eskip = 0;
int rejectalt = 0;
int ehorizon = 0;

catstar fstar{"", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
orbelem forbit{"", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr, 0.0, 0.0, 0.0};

void reset_module_state() {
    reset_replies();
    JD = TDT = UT = 0.0;

    tlong = start::tlong;
    glat = start::glat;
    height = 0.0;
    tlat = start::tlat;
    trho = start::trho;
    attemp = start::attemp;
    atpress = start::atpress;
    jdflag = 0;
    dtgiven = 0.0;
    Clightaud = Clight * 86400.0 / au;

    djd = start::djd;
    ntab = start::ntab;
    objnum = start::objnum;
    elobject = nullptr;

    for (double* v : {rearth, eapolar, robject, obpolar, vearth})
        for (int k = 0; k < 3; ++k) v[k] = 0.0;

    cyear = start::cyear;
    month = start::month;
    day = start::day;
    hours = 0;
    minutes = 0;
    seconds = 0.0;

    jdeps = start::jdeps;
    eps = coseps = sineps = 0.0;
    eps_previous = ObliquityEntry{};
    jdnut = start::jdnut;
    nutl = nuto = 0.0;

    EO = SE = SO = pq = ep = qe = 0.0;

    jvearth = start::jvearth;

    dradt = ddecdt = 0.0;

    r_trnsit = r_rise = r_set = 0.0;
    f_trnsit = 0;
    t_trnsit = t_rise = t_set = 0.0;

    eminra = emaxra = emindec = emaxdec = eminmag = 0.0;
    emaxalt = std::numeric_limits<double>::infinity();  // no maximum altitude
    eclass.clear();
    erangecnt = 0;
    eminalt.clear();
    eazstart.clear();
    eazend.clear();

    cameraini.clear();
    caminicnt = 0;
    exposure.clear();
    expinicnt = 0;
    waitini.clear();
    waitinicnt = 0;

    mosaic_ra = mosaic_dec = 0.0;
    mosaic_ranum = mosaic_decnum = 0;

    starnam.clear();
    orbnam = start::orbnam;
    linenum = 0;
    orblinenum = 0;
    eskip = 0;
    rejectalt = 0;
    ehorizon = 0;
    pass_tally = PassTally{};

    fstar = catstar{"", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    forbit = orbelem{"", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr, 0.0, 0.0, 0.0};

    // State held by the subsystems themselves.
    reset_orbit_records();
    close_catalogues();
    gate_quiet = false;
    gate_verdict = GateVerdict{};
    altaz_observer = nullptr;
    chart_files_reset();
    script_file_reset();
    whole_files_discard();
    output_guard_reset();
}
