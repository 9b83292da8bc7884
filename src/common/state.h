// Module-level state shared between the subsystems, grouped by owner (the comment names
// the code that writes each group). reset_module_state puts the whole program back to its
// start, so that one process can run several sessions one after the other (the fuzz
// targets do).
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/types.h"

// The shared state, grouped by its owner. Each group starts with its default member
// initialisers: a new session is the default of every group, and a snapshot is a copy.
// The names used across the program are references into the groups.

// Current instant (time/deltat.cpp: update; the main loop and the rise/set search move JD).
struct InstantState {
    double JD = 0.0, TDT = 0.0, UT = 0.0;
    bool operator==(const InstantState&) const = default;
};

// Site, weather and time-scale choice (console/kinit.cpp).
struct SiteState {
    double tlong = -71.13;                     // east longitude, degrees
    double glat = 42.17;                       // geodetic latitude, degrees
    double height = 0.0;                       // metres above the ellipsoid
    double tlat = 42.38;                       // geocentric latitude, degrees
    double trho = 0.9985;                      // geocentric distance of the site, Earth equatorial radii
    double attemp = 20.0;                      // air temperature, Celsius
    double atpress = 1013.0;                   // air pressure, millibars
    int jdflag = 0;                            // 0: TDT = UT, 1: input is TDT, 2: input is UT
    double dtgiven = 0.0;                      // fixed Delta T, seconds; 0 = computed
    double Clightaud = Clight * 86400.0 / au;  // speed of light, au per day
    bool operator==(const SiteState&) const = default;
};

// Main loop (console/kestu1.cpp) and the prompt fields (console/prompts.cpp; cyear is
// also set by jtocal).
struct DialogueState {
    double djd = 0.0013889;    // interval between tabulation steps, days
    int ntab = 1;              // number of tabulation steps
    int objnum = 88;           // object number last entered
    void* elobject = nullptr;  // current object's record: orbelem* or catstar* (&fstar)
    long cyear = 2002;
    int month = 1;
    double day = 1.0;
    int hours = 0;
    int minutes = 0;
    double seconds = 0.0;
    bool operator==(const DialogueState&) const = default;
};

// The Earth (orbits, apparent/vearth.cpp): heliocentric at TDT, J2000 equatorial, au;
// its ecliptic polar triple; its velocity, au/day, and the date it was made for.
struct EarthState {
    double rearth[3] = {0.0, 0.0, 0.0};
    double eapolar[3] = {0.0, 0.0, 0.0};
    double jvearth = -1.0;
    double vearth[3] = {0.0, 0.0, 0.0};
    bool operator==(const EarthState&) const = default;
};

// The current object (orbits, apparent): heliocentric vector (au), polar triple (Moon:
// geocentric ecliptic of date), apparent motion (radians per day), and the Sun-Earth-object
// triangle (apparent/angles.cpp).
struct ObjectState {
    double robject[3] = {0.0, 0.0, 0.0};
    double obpolar[3] = {0.0, 0.0, 0.0};
    double dradt = 0.0, ddecdt = 0.0;
    double EO = 0.0, SE = 0.0, SO = 0.0, pq = 0.0, ep = 0.0, qe = 0.0;
    bool operator==(const ObjectState&) const = default;
};

// The obliquity's second cache entry, the one before jdeps (apparent/epsiln.cpp).
struct ObliquityEntry {
    double jd = -1.0, eps = 0.0, cos = 0.0, sin = 0.0;
    bool operator==(const ObliquityEntry&) const = default;
};

// Obliquity and nutation (apparent/epsiln.cpp, apparent/nutate.cpp), radians, with the
// dates they were made for (-1: none yet).
struct OrientationState {
    double jdeps = -1.0, eps = 0.0, coseps = 0.0, sineps = 0.0;
    ObliquityEntry eps_previous;
    double jdnut = -1.0, nutl = 0.0, nuto = 0.0;
    bool operator==(const OrientationState&) const = default;
};

// Rise, transit and set (horizon/trnsit.cpp).
struct RiseSetState {
    double r_trnsit = 0.0, r_rise = 0.0, r_set = 0.0;
    int f_trnsit = 0;
    double t_trnsit = 0.0, t_rise = 0.0, t_set = 0.0;
    bool operator==(const RiseSetState&) const = default;
};

// Observing limits (observe/kfiles1.cpp). Until a configuration is loaded there are no
// ranges and emaxalt is infinite: the gate accepts every position.
struct LimitsState {
    double eminra = 0.0, emaxra = 0.0, emindec = 0.0, emaxdec = 0.0, eminmag = 0.0;
    double emaxalt = std::numeric_limits<double>::infinity();
    std::string eclass;
    int erangecnt = 0;
    std::vector<double> eminalt, eazstart, eazend;
    bool operator==(const LimitsState&) const = default;
};

// Command templates: one entry per line read, line end included (observe/kfiles1.cpp);
// the control program's "wait until" lines, copied before every pointing (wait.ini).
struct TemplatesState {
    std::vector<std::string> cameraini;
    int caminicnt = 0;
    std::vector<std::string> exposure;
    int expinicnt = 0;
    std::vector<std::string> waitini;
    int waitinicnt = 0;
    bool operator==(const TemplatesState&) const = default;
};

// Mosaic geometry (observe/kfiles1.cpp): steps in radians, tiles on each side.
struct MosaicState {
    double mosaic_ra = 0.0, mosaic_dec = 0.0;
    int mosaic_ranum = 0, mosaic_decnum = 0;
    bool operator==(const MosaicState&) const = default;
};

// Catalogues (observe/catalog.cpp) and the records filled from them.
struct CatalogueState {
    std::string starnam;
    std::string orbnam = "orbit.cat";
    int linenum = 0;     // the star catalogue's last record read
    int orblinenum = 0;  // the orbit catalogue's last record read
    int eskip = 0;
    catstar fstar{"", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    orbelem forbit{"", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr, 0.0, 0.0, 0.0};
    bool operator==(const CatalogueState&) const = default;
};

// The observing gate (observe/gate.cpp): its last decision, and whether the horizon
// holds (1 in an observing list or mosaic: nothing below 0 degrees; console/kestu1.cpp).
struct GateState {
    int rejectalt = 0;
    int ehorizon = 0;
    bool operator==(const GateState&) const = default;
};

// The night's rules and order (night.ini, read for observing lists and mosaics). Without
// the file every rule is off but the Sun's distance, and the list keeps catalogue order.
struct NightState {
    enum class Order { list, priority, most };
    bool have_twilight = false;
    double twilight_deg = 0.0;  // the Sun's centre below this, degrees (topocentric, airless)
    bool have_moon = false;
    double moon_distance_deg = 0.0;  // distance from a full Moon, degrees
    double moon_width_days = 0.0;    // days from full at which half of it is asked
    bool have_airmass = false;
    double airmass_max = 0.0;  // sec z of the refracted zenith distance
    bool have_meridian = false;
    double meridian_before_min = 0.0;  // no slot from this many minutes before upper transit
    double meridian_after_min = 0.0;   // to this many after
    double sun_distance_deg = 20.0;    // closest approach to the Sun's centre; 0 turns it off
    Order order = Order::list;
    std::string horizon_file;  // a measured horizon profile (empty: horizon.txt if present)
    std::string plan_file;     // --plan FILE.csv (empty: no plan written)
    bool operator==(const NightState&) const = default;
};

// Series descriptors of the built-in records (orbits/mer404.cpp ...).
extern const sertab mer404, ven404, ear404, mar404, jup404, sat404, ura404, nep404, plu404;

// The built-in orbit records, at their start values (orbits/kepler.cpp reads them;
// observe/catalog.cpp replaces the Earth's with an orbit record named Earth). A record
// with a series takes its position from the series; its element values are kept for
// reference only.
struct OrbitRecordsState {
    // clang-format off
    //               name               epoch      incl     node     peri     axis        dmotion     ecc       anomaly   equinox    mag    semidiam series     hlon hrad spare
    orbelem mercury{"Mercury        ", 2446800.5, 7.0048,  48.177,  29.074,  0.387098,  4.09236,    0.205628, 198.7199, 2446800.5, -0.42, 3.36,  &mer404, 0.0, 0.0, 0.0};
    orbelem venus  {"Venus          ", 2446800.5, 3.3946,  76.561,  54.889,  0.723329,  1.60214,    0.006757, 9.0369,   2446800.5, -4.4,  8.34,  &ven404, 0.0, 0.0, 0.0};
    orbelem earth  {"Earth          ", 2446800.5, 0.0,     0.0,     102.884, 0.999999,  0.985611,   0.016713, 1.1791,   2446800.5, -3.86, 0.0,   &ear404, 0.0, 0.0, 0.0};
    orbelem mars   {"Mars           ", 2446800.5, 1.8498,  49.457,  286.343, 1.52371,   0.524023,   0.093472, 53.1893,  2446800.5, -1.52, 4.68,  &mar404, 0.0, 0.0, 0.0};
    orbelem jupiter{"Jupiter        ", 2446800.5, 1.3051,  100.358, 275.129, 5.20265,   0.0830948,  0.0481,   344.5086, 2446800.5, -9.4,  98.44, &jup404, 0.0, 0.0, 0.0};
    orbelem saturn {"Saturn         ", 2446800.5, 2.4858,  113.555, 337.969, 9.5405,    0.033451,   0.052786, 159.6327, 2446800.5, -8.88, 82.73, &sat404, 0.0, 0.0, 0.0};
    orbelem uranus {"Uranus         ", 2446800.5, 0.7738,  73.994,  98.746,  19.2233,   0.0116943,  0.045682, 84.8516,  2446800.5, -7.19, 35.02, &ura404, 0.0, 0.0, 0.0};
    orbelem neptune{"Neptune        ", 2446800.5, 1.7697,  131.677, 250.623, 30.1631,   0.00594978, 0.009019, 254.2568, 2446800.5, -6.87, 33.5,  &nep404, 0.0, 0.0, 0.0};
    orbelem pluto  {"Pluto          ", 2446640.5, 17.1346, 110.204, 114.21,  39.4633,   0.0039757,  0.248662, 355.0554, 2446640.5, -1.0,  2.07,  &plu404, 0.0, 0.0, 0.0};
    orbelem test   {"Test orbit     ", 2446800.5, 1.8498,  49.457,  286.343, 1.52371,   0.524023,   0.093472, 53.1893,  2446800.5, -1.52, 4.68,  nullptr, 0.0, 0.0, 0.0};
    // clang-format on
    bool operator==(const OrbitRecordsState&) const = default;
};

// Every group of the session.
struct SessionState {
    InstantState instant;
    SiteState site;
    DialogueState dialogue;
    EarthState earth;
    ObjectState object;
    OrientationState orientation;
    RiseSetState riseset;
    LimitsState limits;
    TemplatesState templates;
    MosaicState mosaic;
    CatalogueState catalogues;
    GateState gate;
    NightState night;
    OrbitRecordsState records;
    bool operator==(const SessionState&) const = default;
};

extern SessionState session;

// The groups a reduction writes, copied; restore() puts them back. Work done at another
// instant between the two (the chart's and the slot check's own reductions) leaves the
// running step exactly as it found it.
struct ReductionGroups {
    InstantState instant = session.instant;
    EarthState earth = session.earth;
    ObjectState object = session.object;
    OrientationState orientation = session.orientation;
    RiseSetState riseset = session.riseset;
    void restore() const {
        session.instant = instant;
        session.earth = earth;
        session.object = object;
        session.orientation = orientation;
        session.riseset = riseset;
    }
};

inline double& JD = session.instant.JD;
inline double& TDT = session.instant.TDT;
inline double& UT = session.instant.UT;

inline double& tlong = session.site.tlong;
inline double& glat = session.site.glat;
inline double& height = session.site.height;
inline double& tlat = session.site.tlat;
inline double& trho = session.site.trho;
inline double& attemp = session.site.attemp;
inline double& atpress = session.site.atpress;
inline int& jdflag = session.site.jdflag;
inline double& dtgiven = session.site.dtgiven;
inline double& Clightaud = session.site.Clightaud;

inline double& djd = session.dialogue.djd;
inline int& ntab = session.dialogue.ntab;
inline int& objnum = session.dialogue.objnum;
inline void*& elobject = session.dialogue.elobject;
inline long& cyear = session.dialogue.cyear;
inline int& month = session.dialogue.month;
inline double& day = session.dialogue.day;
inline int& hours = session.dialogue.hours;
inline int& minutes = session.dialogue.minutes;
inline double& seconds = session.dialogue.seconds;

inline double (&rearth)[3] = session.earth.rearth;
inline double (&eapolar)[3] = session.earth.eapolar;
inline double& jvearth = session.earth.jvearth;
inline double (&vearth)[3] = session.earth.vearth;

inline double (&robject)[3] = session.object.robject;
inline double (&obpolar)[3] = session.object.obpolar;
inline double& dradt = session.object.dradt;
inline double& ddecdt = session.object.ddecdt;
inline double& EO = session.object.EO;
inline double& SE = session.object.SE;
inline double& SO = session.object.SO;
inline double& pq = session.object.pq;
inline double& ep = session.object.ep;
inline double& qe = session.object.qe;

inline double& jdeps = session.orientation.jdeps;
inline double& eps = session.orientation.eps;
inline double& coseps = session.orientation.coseps;
inline double& sineps = session.orientation.sineps;
inline double& jdnut = session.orientation.jdnut;
inline double& nutl = session.orientation.nutl;
inline double& nuto = session.orientation.nuto;

inline double& r_trnsit = session.riseset.r_trnsit;
inline double& r_rise = session.riseset.r_rise;
inline double& r_set = session.riseset.r_set;
inline int& f_trnsit = session.riseset.f_trnsit;
inline double& t_trnsit = session.riseset.t_trnsit;
inline double& t_rise = session.riseset.t_rise;
inline double& t_set = session.riseset.t_set;

inline double& eminra = session.limits.eminra;
inline double& emaxra = session.limits.emaxra;
inline double& emindec = session.limits.emindec;
inline double& emaxdec = session.limits.emaxdec;
inline double& eminmag = session.limits.eminmag;
inline double& emaxalt = session.limits.emaxalt;
inline std::string& eclass = session.limits.eclass;
inline int& erangecnt = session.limits.erangecnt;
inline std::vector<double>& eminalt = session.limits.eminalt;
inline std::vector<double>& eazstart = session.limits.eazstart;
inline std::vector<double>& eazend = session.limits.eazend;

inline std::vector<std::string>& cameraini = session.templates.cameraini;
inline int& caminicnt = session.templates.caminicnt;
inline std::vector<std::string>& exposure = session.templates.exposure;
inline int& expinicnt = session.templates.expinicnt;

inline double& mosaic_ra = session.mosaic.mosaic_ra;
inline double& mosaic_dec = session.mosaic.mosaic_dec;
inline int& mosaic_ranum = session.mosaic.mosaic_ranum;
inline int& mosaic_decnum = session.mosaic.mosaic_decnum;

inline std::string& starnam = session.catalogues.starnam;
inline std::string& orbnam = session.catalogues.orbnam;
inline int& linenum = session.catalogues.linenum;
inline int& eskip = session.catalogues.eskip;
inline catstar& fstar = session.catalogues.fstar;
inline orbelem& forbit = session.catalogues.forbit;

inline int& rejectalt = session.gate.rejectalt;

inline orbelem& mercury = session.records.mercury;
inline orbelem& venus = session.records.venus;
inline orbelem& earth = session.records.earth;
inline orbelem& mars = session.records.mars;
inline orbelem& jupiter = session.records.jupiter;
inline orbelem& saturn = session.records.saturn;
inline orbelem& uranus = session.records.uranus;
inline orbelem& neptune = session.records.neptune;
inline orbelem& pluto = session.records.pluto;
inline orbelem& test = session.records.test;

// reset_module_state (console/console.h) puts every group back to its defaults.
