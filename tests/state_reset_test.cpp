// reset_module_state: after a session has changed the module state through the program's
// own routines (site file, observing configuration, catalogues, an orbit record named
// Earth, the reductions), one call puts every variable back to its start-of-run value,
// and the next session reads its catalogue from the first record again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apparent/apparent.h"
#include "apparent/apparent_session.h"
#include "common/output.h"
#include "common/output_guard.h"
#include "common/script_file.h"
#include "common/state.h"
#include "common/whole_file.h"
#include "console/arguments.h"
#include "console/console.h"
#include "horizon/horizon.h"
#include "observe/chart_file.h"
#include "observe/observe.h"
#include "observe/observe_session.h"
#include "observe/slot_check.h"
#include "observe_fixture.h"
#include "orbits/angle_rows.h"
#include "orbits/decoded_series.h"
#include "orbits/fundamental_args.h"
#include "orbits/orbits.h"
#include "orbits/precession_turns.h"
#include "support/same_bits.h"
#include "support/test_support.h"
#include "time/time.h"

namespace {

// Every module variable, by name.
// The formatter does not settle on one layout for this list: it stays as written.
// clang-format off
#define KESTU_SCALARS(X)                                                                                             \
    X(JD)                                                                                                            \
    X(TDT) X(UT) X(tlong) X(glat) X(height) X(tlat) X(trho) X(attemp) X(atpress) X(jdflag) X(dtgiven) X(Clightaud)   \
        X(djd) X(ntab) X(objnum) X(elobject) X(cyear) X(month) X(day) X(hours) X(minutes) X(seconds) X(jdeps) X(eps) \
            X(coseps) X(sineps) X(jdnut) X(nutl) X(nuto) X(EO) X(SE) X(SO) X(pq) X(ep) X(qe) X(jvearth) X(dradt)     \
                X(ddecdt) X(r_trnsit) X(r_rise) X(r_set) X(f_trnsit) X(t_trnsit) X(t_rise) X(t_set) X(eminra)        \
                    X(emaxra) X(emindec) X(emaxdec) X(eminmag) X(emaxalt) X(eclass) X(erangecnt) X(eminalt)          \
                        X(eazstart) X(eazend) X(cameraini) X(caminicnt) X(exposure) X(expinicnt) X(mosaic_ra)        \
                            X(mosaic_dec) X(mosaic_ranum) X(mosaic_decnum) X(starnam) X(orbnam) X(linenum) X(eskip)  \
                                X(rejectalt)
// clang-format on
#define KESTU_VECTORS(X) X(rearth) X(eapolar) X(robject) X(obpolar) X(vearth)
#define KESTU_RECORDS(X) \
    X(mercury) X(venus) X(earth) X(mars) X(jupiter) X(saturn) X(uranus) X(neptune) X(pluto) X(test) X(forbit)

std::string describe(const orbelem& e) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s %a %a %a %a %a %a %a %a %a %a %a %p %a %a %a", e.name.c_str(), e.epoch, e.incl,
                  e.node, e.peri, e.axis, e.dmotion, e.ecc, e.anomaly, e.equinox, e.mag, e.semidiam,
                  static_cast<const void*>(e.series), e.hlon, e.hrad, e.spare);
    return buf;
}

std::string describe(const catstar& s) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s %a %a %a %a %a %a %a %a", s.objname.c_str(), s.epoch_jd, s.ra_rad, s.dec_rad,
                  s.parallax, s.pm_ra, s.pm_dec, s.rad_vel, s.vmag);
    return buf;
}

template <class T>
std::string describe(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        return "<" + v + ">";
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        std::string s;
        for (const auto& x : v) s += "<" + x + ">";
        return s;
    } else if constexpr (std::is_same_v<T, std::vector<double>>) {
        std::string s;
        for (double x : v) s += std::to_string(x) + " ";
        return s;
    } else if constexpr (std::is_pointer_v<T>) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", reinterpret_cast<const void*>(v));
        return buf;
    } else if constexpr (std::is_floating_point_v<T>) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
        return buf;
    } else {
        return std::to_string(v);
    }
}

// name -> value of every module variable.
std::vector<std::pair<std::string, std::string>> snapshot() {
    std::vector<std::pair<std::string, std::string>> s;
#define KESTU_TAKE(v) s.emplace_back(#v, describe(v));
#define KESTU_TAKE3(v) s.emplace_back(#v, describe((v)[0]) + " " + describe((v)[1]) + " " + describe((v)[2]));
    KESTU_SCALARS(KESTU_TAKE)
    KESTU_VECTORS(KESTU_TAKE3)
    KESTU_RECORDS(KESTU_TAKE)
    KESTU_TAKE(fstar)
#undef KESTU_TAKE
#undef KESTU_TAKE3
    return s;
}

// Runs a session's worth of the program's routines in dir; returns what they printed.
std::string dirty_session(const std::string& dir) {
    write_file(dir + "/kestu.ini", "5.7133\n43.93\n650\n10\n935\n2\n69.2\n");
    write_file(dir + "/limits.ini", "0\n24\n-35\n90\n9\n85\n\n2\n25 0 180\n15 180 360\n");
    write_file(dir + "/camera.ini", "opencommport:\nsetcooler:-20\n");
    write_file(dir + "/exposure.ini", "expose:120\n");
    write_file(dir + "/mosaic.ini", "40\n30\n1\n1\n");
    write_file(dir + "/stars.cat",
               "Canopus HR2326 SF0 06 23 57.11 -52 41 44.4 Car -0.74\n"
               "Sirius HR2491 SA1 06 45 08.92 -16 42 58.0 CMa -1.46\n"
               "Procyon HR2943 SF5 07 39 18.12 +05 13 30.0 CMi 0.34\n");
    write_file(dir + "/orbit.cat",
               "2446800.5 0.0 0.0 102.9 1.0000001 0.9856 \n0.0167 1.18 2446800.5 -3.86 0.0 Earth\n");
    InDir in(dir);
    return capture_stdout([] {
        kinit();
        kinit1();
        kinit_mosaic();
        // One record counter serves both catalogues: the orbit file's first record, then
        // the star file's second and third.
        with_stdin("\n", [] { getorbit(&forbit); });
        starnam = "stars.cat";
        getstar(&fstar);
        getstar(&fstar);
        JD = 2460385.4;
        update();
        kepler(TDT, &earth, rearth, eapolar);
        objnum = 10;
        domoon();
        // A mosaic about the last star read: its tiles, the precession of a J2000 place.
        elobject = &fstar;
        objnum = 88;
        dostar_mosaic();
        const double place[3] = {fstar.ra_rad, fstar.dec_rad, 1e38};
        // With the Moon rule, so that the Moon's nodes are made too.
        session.night.have_moon = true;
        session.night.moon_width_days = 7.0;
        check_slot(place, 0.0, 0.0, HorizonPosition{}, JD, UT, djd);
        elobject = &jupiter;
        objnum = 5;
        doplanet();
        iter_trnsit(doplanet);
    });
}

// The owner structs of the modules, each compared with its defaults.
struct Owner {
    const char* name;
    bool (*at_default)();
};
template <class T>
bool is_default(const T& v) {
    return v == T{};
}
const Owner kOwners[] = {
    {"observe_session.replies", [] { return observe_session.replies == observe_io::ReplyReader(stdin); }},
    {"observe_session.catalogues", [] { return is_default(observe_session.catalogues); }},
    {"observe_session.tile", [] { return is_default(observe_session.tile); }},
    {"observe_session.slots.sun_nodes", [] { return is_default(observe_session.slots.sun_nodes); }},
    {"observe_session.slots.sky", [] { return is_default(observe_session.slots.sky); }},
    {"observe_session.slots.moon_nodes", [] { return is_default(observe_session.slots.moon_nodes); }},
    {"observe_session.charts", [] { return is_default(observe_session.charts); }},
    {"apparent_session.rotation", [] { return is_default(apparent_session.rotation); }},
    {"apparent_session.moon", [] { return is_default(apparent_session.moon); }},
    {"mean_args", [] { return is_default(orbits::series::mean_args); }},
    {"row_keys", [] { return is_default(orbits::series::row_keys); }},
    {"pair_args_cache", [] { return is_default(orbits::series::pair_args_cache); }},
    {"decoded_cache", [] { return is_default(orbits::series::decoded_cache); }},
    {"precession_turns", [] { return is_default(precession_turns); }},
    {"script_file_state", [] { return is_default(script_file_state); }},
    {"output_guard_state", [] { return is_default(output_guard_state); }},
    {"finish_hooks", [] { return is_default(finish_hooks); }},
    {"command_line", [] { return is_default(command_line); }},
    {"whole_file_list", [] { return is_default(whole_file_list); }},
};

TEST(StateReset, EveryVariableGoesBackToItsStartValue) {
    const auto start = snapshot();
    dirty_session(make_temp_dir("reset"));
    const auto dirty = snapshot();
    // The session must have changed the state for the check to mean anything.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < start.size(); ++i) changed += start[i].second != dirty[i].second;
    EXPECT_GT(changed, start.size() * 3 / 4) << "the session left most of the state as it was";
    EXPECT_EQ(earth.name, "Earth") << "the orbit record named Earth should have replaced the Earth's";

    reset_module_state();
    // Every group of the shared state is back to its defaults.
    EXPECT_TRUE(session == SessionState{});
    const auto after = snapshot();
    ASSERT_EQ(after.size(), start.size());
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(after[i].second, start[i].second) << after[i].first << " was not put back";
}

TEST(StateReset, EveryOwnerStructGoesBackToItsDefaults) {
    reset_module_state();
    for (const Owner& o : kOwners) EXPECT_TRUE(o.at_default()) << o.name << " does not start at its defaults";
    const std::string dir = make_temp_dir("owners");
    {
        InDir in(dir);
        script_path = dir + "/night.script";
        chart_path = dir + "/night.svg";
        ASSERT_EQ(open_outputs(), -1);
    }
    dirty_session(dir);
    // The session must reach every owner for the check to mean anything.
    for (const Owner& o : kOwners) EXPECT_FALSE(o.at_default()) << o.name << " was not changed by the session";

    reset_module_state();
    for (const Owner& o : kOwners) EXPECT_TRUE(o.at_default()) << o.name << " was not put back";
    EXPECT_TRUE(observe_session == ObserveSession{});
    EXPECT_TRUE(apparent_session == ApparentSession{});
}

// The Moon's reduction leaves the Earth's radius that moonll's parallax correction reads:
// a new session's moonll must not see the last session's.
TEST(StateReset, MoonllAfterAResetIsTheFreshOne) {
    const double J = 2460385.4;
    const auto moon_of_fresh_session = [J] {
        reset_module_state();
        JD = J;
        update();
        double rect[3], pol[3];
        moonll(TDT, rect, pol);
        return std::vector<double>{rect[0], rect[1], rect[2], pol[0], pol[1], pol[2]};
    };
    const std::vector<double> first = moon_of_fresh_session();
    capture_stdout([J] {
        JD = J;
        update();
        objnum = 10;
        domoon();
    });
    const std::vector<double> second = moon_of_fresh_session();
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(same_bits(first[i], second[i])) << i;
}

TEST(StateReset, TheNextSessionGivesTheSameOutput) {
    const std::string first = dirty_session(make_temp_dir("reset1"));
    reset_module_state();
    const std::string second = dirty_session(make_temp_dir("reset2"));
    EXPECT_NE(first.find("setfilename:Sirius"), std::string::npos) << first;
    EXPECT_EQ(second, first);
}

}  // namespace
