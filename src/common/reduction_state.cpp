/*
 * Takes a snapshot of the global variables of a reduction when a ReductionState is constructed and
 * writes it back when that object is destroyed. Code run in between may overwrite those globals
 * freely, and they are restored even when an exception such as SessionEnd unwinds the scope. The
 * copying out is done by the member initialisers of Saved, the copying back by the destructor, so
 * the two lists must match.
 */
#include "common/reduction_state.h"

#include <array>

#include "common/state.h"
#include "horizon/altaz_hook.h"
#include "observe/gate_quiet.h"
#include "observe/gate_verdict.h"

namespace {

using Vec = std::array<double, 3>;

Vec copy_of(const double v[3]) { return {v[0], v[1], v[2]}; }

// v must have room for three elements; the parameter's array bound is not checked by the language.
void put_back(const Vec& from, double v[3]) {
    for (int i = 0; i < 3; ++i) v[i] = from[i];
}

}  // namespace

// A global added here also needs its line in the destructor, or it is saved but not restored.
// Members must not share a global's name: in an initialiser such as eps = eps the right side would
// mean the member itself, hence eps_.
struct ReductionState::Saved {
    double jd = JD, tdt = TDT, ut = UT;
    Vec r_earth = copy_of(rearth), ea_polar = copy_of(eapolar);
    Vec r_object = copy_of(robject), ob_polar = copy_of(obpolar);
    double jd_eps = jdeps, eps_ = eps, cos_eps = coseps, sin_eps = sineps;
    double jd_nut = jdnut, nut_l = nutl, nut_o = nuto;
    double eo = EO, se = SE, so = SO, pq_ = pq, ep_ = ep, qe_ = qe;
    double jv_earth = jvearth;
    Vec v_earth = copy_of(vearth);
    double dra = dradt, ddec = ddecdt;
    double rt = r_trnsit, rr = r_rise, rs = r_set;
    int ft = f_trnsit;
    double tt = t_trnsit, tr = t_rise, ts = t_set;
    int obj = objnum;
    // Just the pointer is saved; changes made to the object it points to are not undone.
    void* el = elobject;
    int skip = eskip, reject = rejectalt, horizon = ehorizon;
    long year = cyear;
    int mon = month;
    double dy = day;
    int hr = hours, mn = minutes;
    double sec = seconds;
    bool quiet = gate_quiet;
    altaz_observer_fn observer = altaz_observer;
    GateVerdict verdict = gate_verdict;
};

// make_unique runs the initialisers of Saved, which read the globals at this moment.
ReductionState::ReductionState() : saved_(std::make_unique<Saved>()) {}

ReductionState::~ReductionState() {
    const Saved& s = *saved_;
    JD = s.jd;
    TDT = s.tdt;
    UT = s.ut;
    put_back(s.r_earth, rearth);
    put_back(s.ea_polar, eapolar);
    put_back(s.r_object, robject);
    put_back(s.ob_polar, obpolar);
    jdeps = s.jd_eps;
    eps = s.eps_;
    coseps = s.cos_eps;
    sineps = s.sin_eps;
    jdnut = s.jd_nut;
    nutl = s.nut_l;
    nuto = s.nut_o;
    EO = s.eo;
    SE = s.se;
    SO = s.so;
    pq = s.pq_;
    ep = s.ep_;
    qe = s.qe_;
    jvearth = s.jv_earth;
    put_back(s.v_earth, vearth);
    dradt = s.dra;
    ddecdt = s.ddec;
    r_trnsit = s.rt;
    r_rise = s.rr;
    r_set = s.rs;
    f_trnsit = s.ft;
    t_trnsit = s.tt;
    t_rise = s.tr;
    t_set = s.ts;
    objnum = s.obj;
    elobject = s.el;
    eskip = s.skip;
    rejectalt = s.reject;
    ehorizon = s.horizon;
    cyear = s.year;
    month = s.mon;
    day = s.dy;
    hours = s.hr;
    minutes = s.mn;
    seconds = s.sec;
    gate_quiet = s.quiet;
    altaz_observer = s.observer;
    gate_verdict = s.verdict;
}
