#include "common/state.h"

#include <limits>

#include "common/constants.h"
#include "observe/pass_summary.h"

double JD = 0.0, TDT = 0.0, UT = 0.0;

double tlong = -71.13;
double glat = 42.17;
double height = 0.0;
double tlat = 42.38;
double trho = 0.9985;
double attemp = 20.0;
double atpress = 1013.0;
int jdflag = 0;
double dtgiven = 0.0;
double Clightaud = Clight * 86400.0 / au;

double djd = 0.0013889;
int ntab = 1;
int objnum = 88;
void* elobject = nullptr;

double rearth[3] = {0.0, 0.0, 0.0};
double eapolar[3] = {0.0, 0.0, 0.0};
double robject[3] = {0.0, 0.0, 0.0};
double obpolar[3] = {0.0, 0.0, 0.0};

long cyear = 2002;
int month = 1;
double day = 1.0;
int hours = 0;
int minutes = 0;
double seconds = 0.0;

double jdeps = -1.0, eps = 0.0, coseps = 0.0, sineps = 0.0;
double jdnut = -1.0, nutl = 0.0, nuto = 0.0;

double EO = 0.0, SE = 0.0, SO = 0.0, pq = 0.0, ep = 0.0, qe = 0.0;

double jvearth = -1.0;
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

double mosaic_ra = 0.0, mosaic_dec = 0.0;
int mosaic_ranum = 0, mosaic_decnum = 0;

std::string starnam;
std::string orbnam = "orbit.cat";
int linenum = 0;
int eskip = 0;
int rejectalt = 0;
int ehorizon = 0;

catstar fstar{"", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
orbelem forbit{"", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr, 0.0, 0.0, 0.0};

void reset_module_state() {
    JD = 0.0, TDT = 0.0, UT = 0.0;

    tlong = -71.13;
    glat = 42.17;
    height = 0.0;
    tlat = 42.38;
    trho = 0.9985;
    attemp = 20.0;
    atpress = 1013.0;
    jdflag = 0;
    dtgiven = 0.0;
    Clightaud = Clight * 86400.0 / au;

    djd = 0.0013889;
    ntab = 1;
    objnum = 88;
    elobject = nullptr;

    for (int i = 0; i < 3; ++i) rearth[i] = eapolar[i] = robject[i] = obpolar[i] = 0.0;

    cyear = 2002;
    month = 1;
    day = 1.0;
    hours = 0;
    minutes = 0;
    seconds = 0.0;

    jdeps = -1.0, eps = 0.0, coseps = 0.0, sineps = 0.0;
    jdnut = -1.0, nutl = 0.0, nuto = 0.0;

    EO = 0.0, SE = 0.0, SO = 0.0, pq = 0.0, ep = 0.0, qe = 0.0;

    jvearth = -1.0;
    for (double& v : vearth) v = 0.0;

    dradt = 0.0, ddecdt = 0.0;

    r_trnsit = 0.0, r_rise = 0.0, r_set = 0.0;
    f_trnsit = 0;
    t_trnsit = 0.0, t_rise = 0.0, t_set = 0.0;

    eminra = 0.0, emaxra = 0.0, emindec = 0.0, emaxdec = 0.0, eminmag = 0.0;
    emaxalt = std::numeric_limits<double>::infinity();
    eclass.clear();
    erangecnt = 0;
    eminalt.clear();
    eazstart.clear();
    eazend.clear();

    cameraini.clear();
    caminicnt = 0;
    exposure.clear();
    expinicnt = 0;

    mosaic_ra = 0.0, mosaic_dec = 0.0;
    mosaic_ranum = 0, mosaic_decnum = 0;

    starnam.clear();
    orbnam = "orbit.cat";
    linenum = 0;
    eskip = 0;
    rejectalt = 0;
    ehorizon = 0;
    pass_tally = PassTally{};

    fstar = catstar{"", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    forbit = orbelem{"", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr, 0.0, 0.0, 0.0};

    orbelem* const records[10] = {&mercury, &venus, &earth, &mars, &jupiter, &saturn, &uranus, &neptune, &pluto, &test};
    for (int i = 0; i < 10; ++i) *records[i] = start_records[i];
}
