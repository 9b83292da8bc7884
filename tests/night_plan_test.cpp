// Planned observing lists (the orders priority and most) run whole on the examples' own
// night, and checked slot by slot with ERFA: the night's bounds from the Sun, every
// observed slot keeping every rule, each record observed once, and the order's choice
// among the records that ERFA finds observable for the whole slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <erfa.h>
#include <erfam.h>

#include "common/script_file.h"
#include "console/console.h"
#include "observe/night_plan.h"
#include "observe/plan_file.h"
#include "support/erfa_places.h"
#include "support/night_oracle.h"
#include "support/planned_session.h"
#include "support/script_text.h"
#include "support/test_support.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

Files example_inputs(const std::string& catalogue = "") {
    Files f;
    for (const char* n : {"camera.ini", "exposure.ini", "kestu.ini", "limits.ini", "mosaic.ini", "stars.cat"})
        f.push_back({n, read_file(source_path(std::string("examples/") + n))});
    if (!catalogue.empty()) f.back().second = catalogue;
    return f;
}

// The examples' night: 2026 December 16, 18h UT, 30-minute slots (the interval as typed).
std::string replies(int hour, int count) {
    std::ostringstream s;
    s << "2026\n12\n16\n" << hour << "\n0\n0\n0.0208333\n" << count << "\n88\nstars.cat\n";
    return s.str();
}
constexpr double kInterval = 0.0208333;

using namespace night_oracle;

TEST(PlannedNight, EachOrderFillsTheDarkNightAsErfaSeesIt) {
    struct Case {
        const char* what;
        NightState::Order order;
        int hour, count;
        bool twilight;
    };
    const Case cases[] = {
        {"priority from 18h, astronomical-ish twilight", NightState::Order::priority, 18, 27, true},
        {"most from 18h", NightState::Order::most, 18, 27, true},
        {"priority from 14h: waits for dusk", NightState::Order::priority, 14, 40, true},
        {"most from 14h without a twilight rule: daylight slots wait", NightState::Order::most, 14, 10, false},
    };
    const std::vector<Star> stars = read_catalogue(read_file(source_path("examples/stars.cat")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NightState night;
        night.order = c.order;
        night.have_twilight = c.twilight;
        night.twilight_deg = -12.0;
        Oracle o(source_path("examples"));
        o.twilight = c.twilight;
        o.twilight_deg = -12.0;
        const PlannedRun r = run_planned(example_inputs(), replies(c.hour, c.count), night);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::vector<Slot> slots = read_slots(r.out);

        // The night's slots: from dusk (on the whole minute after it) to the last slot that
        // ends before dawn.
        double start = 2461390.5 + c.hour / 24.0;
        int expected = c.count;
        std::size_t first = 0;
        if (c.twilight) {
            if (o.sun_airless(start) > o.twilight_deg) {
                double t = start;
                while (o.sun_airless(t) > o.twilight_deg) t += 10.0 / 1440.0;
                const double dusk = erfa_crossing(o, t - 10.0 / 1440.0, t);
                start = std::ceil(dusk * 1440.0 - 1e-9) / 1440.0;
                // One WAIT from the typed start to dusk comes first.
                ASSERT_FALSE(slots.empty());
                EXPECT_TRUE(slots[0].name.empty()) << slots[0].name;
                first = 1;
            }
            double t = start;
            while (o.sun_airless(t) <= o.twilight_deg) t += 10.0 / 1440.0;
            const double dawn = erfa_crossing(o, t - 10.0 / 1440.0, t);
            expected = std::min(c.count, static_cast<int>(std::floor((dawn - start) / kInterval)));
        }
        ASSERT_EQ(static_cast<int>(slots.size() - first), expected) << r.out;
        // The WAIT slots are in the pass record for the chart, with the script's times.
        std::size_t waits = 0;
        for (const Slot& s : slots) waits += s.name.empty();
        ASSERT_EQ(r.record.waits.size(), waits);

        std::set<std::string> observed;
        std::size_t w = 0;
        for (std::size_t k = first; k < slots.size(); ++k) {
            const double ut0 = start + static_cast<double>(k - first) * kInterval;
            const Slot& s = slots[k];
            if (s.name.empty()) {
                while (w < r.record.waits.size() && r.record.waits[w].end_ut_jd <= ut0 + 1e-6) ++w;
                ASSERT_LT(w, r.record.waits.size());
                EXPECT_NEAR(r.record.waits[w].start_ut_jd, ut0, 1.0 / 86400.0);
                EXPECT_NEAR(r.record.waits[w].end_ut_jd, ut0 + kInterval, 1.0 / 86400.0);
            } else {
                EXPECT_NEAR(s.ut0, ut0, 0.01 / 86400.0) << s.name;
            }
            // Each record at most once.
            EXPECT_TRUE(s.name.empty() || observed.insert(s.name).second) << s.name;
            const Star* chosen = nullptr;
            std::size_t chosen_index = stars.size();
            for (std::size_t i = 0; i < stars.size(); ++i)
                if (stars[i].name == s.name) chosen = &stars[chosen_index = i];
            if (chosen) {
                EXPECT_GE(o.slot_margin(*chosen, ut0, kInterval), -0.02) << s.name << " at slot " << k;
            }
            // The records still free that ERFA finds observable for the whole slot.
            for (std::size_t i = 0; i < stars.size(); ++i) {
                if (i == chosen_index || (observed.count(stars[i].name) && stars[i].name != s.name)) continue;
                const double m = o.slot_margin(stars[i], ut0, kInterval);
                if (m < 0.02) continue;
                // A WAIT leaves nothing observable; priority takes the first in catalogue order.
                EXPECT_TRUE(chosen) << stars[i].name << " was observable in the WAIT at slot " << k;
                if (!chosen) continue;
                if (c.order == NightState::Order::priority) {
                    EXPECT_GT(i, chosen_index) << stars[i].name << " comes before " << s.name << " at slot " << k;
                } else {
                    // Within the planned night: beyond its last slot nothing is scheduled.
                    const double limit = start + expected * kInterval;
                    const double mine = o.remembered_end(*chosen, ut0, limit);
                    const double theirs = o.remembered_end(stars[i], ut0, limit);
                    EXPECT_LE(mine, theirs + 1.0 / 1440.0)
                        << s.name << " ends after " << stars[i].name << " at slot " << k;
                    if (std::fabs(mine - theirs) < 0.5 / 1440.0) {
                        EXPECT_GT(i, chosen_index) << "tie at slot " << k;
                    }
                }
            }
        }
        // The summary names every record never observed.
        for (const Star& s : stars)
            if (!observed.count(s.name)) {
                EXPECT_NE(r.out.find(";  NOT OBSERVED " + s.name + ": "), std::string::npos) << s.name;
            }
        EXPECT_EQ(r.record.unobserved.size(), stars.size() - observed.size());
    }
}

// The night's rules in the plan: twilight, airmass, the Moon and the meridian, each
// checked by ERFA over every observed slot; a WAIT leaves nothing observable under them,
// and priority passes over no earlier record that keeps them.
TEST(PlannedNight, EveryObservedSlotKeepsTheNightRulesAsErfaSeesThem) {
    const std::vector<Star> stars = read_catalogue(read_file(source_path("examples/stars.cat")));
    for (NightState::Order order : {NightState::Order::priority, NightState::Order::most}) {
        SCOPED_TRACE(order == NightState::Order::priority ? "priority" : "most");
        NightState night;
        night.order = order;
        night.have_twilight = true;
        night.twilight_deg = -15.0;
        night.have_airmass = true;
        night.airmass_max = 1.6;
        night.have_moon = true;
        night.moon_distance_deg = 120.0;
        night.moon_width_days = 7.0;
        night.have_meridian = true;
        night.meridian_before_min = 30.0;
        night.meridian_after_min = 60.0;
        Oracle o(source_path("examples"));
        o.twilight = true;
        o.twilight_deg = -15.0;
        o.airmass = 1.6;
        o.moon_d = 120.0;
        o.moon_w = 7.0;
        o.before_min = 30.0;
        o.after_min = 60.0;
        const PlannedRun r = run_planned(example_inputs(), replies(18, 27), night);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::vector<Slot> slots = read_slots(r.out);
        const double start = 2461390.5 + 18.0 / 24;
        ASSERT_LE(o.sun_airless(start), -15.0) << "the case starts in the dark";
        ASSERT_FALSE(slots.empty());
        std::set<std::string> observed;
        int kept_by_rules = 0;
        for (std::size_t k = 0; k < slots.size(); ++k) {
            const double ut0 = start + static_cast<double>(k) * kInterval;
            std::size_t chosen = stars.size();
            for (std::size_t i = 0; i < stars.size(); ++i)
                if (stars[i].name == slots[k].name) chosen = i;
            if (chosen < stars.size()) {
                EXPECT_GE(o.slot_margin(stars[chosen], ut0, kInterval), -0.02) << slots[k].name << " at slot " << k;
                observed.insert(slots[k].name);
            }
            for (std::size_t i = 0; i < stars.size(); ++i) {
                if (i == chosen || observed.count(stars[i].name)) continue;
                if (order == NightState::Order::most && chosen < stars.size()) continue;
                const double m = o.slot_margin(stars[i], ut0, kInterval);
                if (m < 0.02) continue;
                EXPECT_LT(chosen, i) << stars[i].name << " keeps every rule at slot " << k << " but "
                                     << (chosen < stars.size() ? stars[chosen].name : "WAIT") << " was written";
            }
        }
        // The rules took something away: without them more records are observed.
        NightState loose = night;
        loose.have_airmass = loose.have_moon = loose.have_meridian = false;
        const PlannedRun free_run = run_planned(example_inputs(), replies(18, 27), loose);
        for (const Slot& sl : read_slots(free_run.out)) kept_by_rules += !sl.name.empty();
        EXPECT_LT(observed.size(), static_cast<std::size_t>(kept_by_rules));
        // Each rule alone changes the plan of this night.
        const auto names = [](const PlannedRun& run) {
            std::vector<std::string> v;
            for (const Slot& sl : read_slots(run.out)) v.push_back(sl.name);
            return v;
        };
        const std::vector<std::string> without = names(free_run);
        for (int rule = 0; rule < 3; ++rule) {
            NightState one = loose;
            (rule == 0 ? one.have_airmass : rule == 1 ? one.have_moon : one.have_meridian) = true;
            EXPECT_NE(names(run_planned(example_inputs(), replies(18, 27), one)), without) << "rule " << rule;
        }
    }
}

// The fields of a plan file's row (quoted fields keep their commas).
std::vector<std::string> csv_fields(const std::string& line) {
    std::vector<std::string> f(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                f.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            f.emplace_back();
        } else {
            f.back() += c;
        }
    }
    return f;
}

double iso_jd(const std::string& iso) {
    int y, mo, d, h, mi, sec;
    if (std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%dZ", &y, &mo, &d, &h, &mi, &sec) != 6) return NAN;
    double a, b;
    eraCal2jd(y, mo, d, &a, &b);
    return a + b + (h + mi / 60.0 + sec / 3600.0) / 24.0;
}

// The plan file: a header naming the columns and units, then one row for every record
// that passed the filters (none for a filtered one), in a list as in a planned night;
// each row's slot, places and verdict agree with the script and with ERFA.
TEST(PlanFile, OneRowPerRecordThatPassedTheFiltersAgreeingWithTheScriptAndErfa) {
    // A record the declination limit (-35) drops, among the examples' own.
    const std::string catalogue =
        read_file(source_path("examples/stars.cat")) + "Achernar HR472 SB3 01 37 42.85 -57 14 12.3 Eri 0.46\n";
    const std::vector<Star> stars = read_catalogue(catalogue);
    Oracle o(source_path("examples"));
    o.twilight = true;
    o.twilight_deg = -12.0;
    for (NightState::Order order : {NightState::Order::list, NightState::Order::priority}) {
        const bool list = order == NightState::Order::list;
        SCOPED_TRACE(list ? "list" : "priority");
        NightState night;
        night.order = order;
        night.have_twilight = !list;
        night.twilight_deg = -12.0;
        const PlannedRun r = run_planned(example_inputs(catalogue), replies(18, 27) + "-1\n", night, "night.csv");
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_TRUE(r.files.count("night.csv"));
        const std::vector<std::string> rows = lines_of(r.files.at("night.csv"));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0], plan_file_header);
        const std::vector<std::string> head = csv_fields(rows[0]);
        for (const char* col :
             {"name", "slot_start_utc", "slot_end_utc", "start_alt_deg", "start_az_deg", "end_alt_deg", "end_az_deg",
              "min_margin_deg", "moon_distance_deg", "moon_illumination_pct", "verdict", "reason"})
            EXPECT_NE(std::find(head.begin(), head.end(), col), head.end()) << col;
        // Where the script put each observed target.
        std::map<std::string, double> slot_of;
        for (const Slot& sl : read_slots(r.out))
            if (!sl.name.empty()) slot_of[sl.name] = sl.ut0;
        std::set<std::string> named;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> f = csv_fields(rows[i]);
            ASSERT_EQ(f.size(), head.size()) << rows[i];
            EXPECT_NE(f[0], "Achernar");
            EXPECT_TRUE(named.insert(f[0]).second) << f[0] << " has two rows";
            const double ut0 = iso_jd(f[1]), ut1 = iso_jd(f[2]);
            EXPECT_NEAR(ut1 - ut0, kInterval, 1.0 / 86400.0) << rows[i];
            const bool observed = f[10] == "observed";
            EXPECT_EQ(observed, slot_of.count(f[0]) == 1) << rows[i];
            if (observed) {
                EXPECT_NEAR(ut0, slot_of[f[0]], 0.6 / 86400.0) << rows[i];
            }
            if (!observed && !list) {
                EXPECT_NE(r.out.find(";  NOT OBSERVED " + f[0] + ": " + f[11] + "\n"), std::string::npos) << rows[i];
            }
            // The places at both ends, against ERFA (the row's times are rounded to the second).
            const Star* s = nullptr;
            for (const Star& st : stars)
                if (st.name == f[0]) s = &st;
            ASSERT_TRUE(s) << f[0];
            const double dt = o.site.delta_t / 86400.0;
            const double u0 = observed ? slot_of[f[0]] : ut0;
            const auto seen = [&](double u) {
                return s->planet ? erfa_planet(s->planet, u + dt, u, o.site)
                                 : erfa_star(s->ra, s->dec, u + dt, u, o.site);
            };
            const ErfaPlace a = seen(u0);
            const ErfaPlace b = seen(u0 + kInterval);
            const double tol = observed ? 0.02 : 0.02 + 0.25 * 0.6 / 60.0;
            // ERFA's refraction holds above 0.1 radian only.
            if (a.alt > 7) {
                EXPECT_NEAR(std::atof(f[3].c_str()), a.alt, tol) << rows[i];
            }
            if (b.alt > 7) {
                EXPECT_NEAR(std::atof(f[5].c_str()), b.alt, tol) << rows[i];
            }
            // The smallest margin to the altitude limits: kept by an observed slot, broken by a
            // slot rejected by one of them.
            if (observed) {
                EXPECT_GE(std::atof(f[7].c_str()), 0.0) << rows[i];
            }
            if (f[11].rfind("REJECTED ALT", 0) == 0) {
                EXPECT_LT(std::atof(f[7].c_str()), 0.0) << rows[i];
            }
        }
        if (list) {
            // The list tried 27 records (every try a row) and dropped none but Achernar.
            EXPECT_EQ(named.size(), rows.size() - 1);
        } else {
            EXPECT_EQ(named.size(), stars.size() - 1) << "one row per record that passed the filters";
        }
    }
}

// A count far beyond a night is cut to two days and to 10,000 slots; a count within them
// is the number of slots; without a twilight rule the plan starts at the typed start.
TEST(PlannedNight, ACountBeyondTwoDaysOrTenThousandSlotsIsCut) {
    reset_module_state();
    session.night.order = NightState::Order::priority;
    struct Case {
        int count;
        double interval;
        int slots;
        bool cut;
    };
    const Case cases[] = {
        {27, 0.0208333, 27, false},      {96, 0.0208333, 96, false}, {2000000000, 0.0208333, 96, true},
        {2000000000, 1e-9, 10000, true}, {27, 1e6, 0, true},
    };
    for (const Case& c : cases) {
        const PlannedNight n = planned_night(2461391.25, c.count, c.interval);
        EXPECT_EQ(n.slots, c.slots) << c.count << " of " << c.interval;
        EXPECT_EQ(n.cut, c.cut) << c.count << " of " << c.interval;
        EXPECT_EQ(n.start_jd, 2461391.25);
    }
    reset_module_state();
}

// A capture holds what is emitted until it is replayed; dropped, it leaves nothing.
TEST(EmitCapture, HeldLinesAreWrittenOnlyWhenReplayed) {
    const std::string out = capture_stdout([] {
        ScriptScope in_script;
        emit("before\n");
        {
            EmitCapture dropped;
            emit("a rejected try\n");
        }
        {
            EmitCapture kept;
            emit("an accepted one\n");
            {
                EmitCapture inner;
                emit("inner, dropped\n");
            }
            emit("%d\n", 42);
            kept.replay();
            emit("after\n");
        }
    });
    EXPECT_EQ(out, "before\nan accepted one\n42\nafter\n");
}

// With --script, the file holds the planned night's script lines exactly as standard
// output shows them: the gate's tries that were not kept appear in neither.
TEST(PlannedNight, TheScriptFileHoldsTheLinesOfStandardOutput) {
    NightState night;
    night.order = NightState::Order::most;
    night.have_twilight = true;
    night.twilight_deg = -12.0;
    const PlannedRun r = run_planned(example_inputs(), replies(14, 40) + "-1\n", night, "", "night.script");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(r.files.count("night.script"));
    const std::vector<std::string> script = lines_of(r.files.at("night.script"));
    const std::vector<std::string> out = lines_of(r.out);
    std::size_t k = 0;
    for (const std::string& line : script) {
        while (k < out.size() && out[k].find(line) == std::string::npos) ++k;
        ASSERT_LT(k, out.size()) << "not on standard output in order: " << line;
        ++k;
    }
    std::size_t gotos = 0, waits = 0;
    for (const std::string& l : script) {
        gotos += l.rfind("goto:", 0) == 0;
        waits += l.rfind(";  WAIT ", 0) == 0;
        // A try the gate refused leaves no rejection line of its own.
        EXPECT_TRUE(l.find("REJECTED") == std::string::npos || l.rfind(";  NOT OBSERVED ", 0) == 0) << l;
    }
    std::size_t setfilenames = 0;
    for (const std::string& l : script) setfilenames += l.rfind("setfilename:", 0) == 0;
    EXPECT_EQ(gotos, setfilenames);
    EXPECT_EQ(waits, r.record.waits.size());
    EXPECT_EQ(static_cast<int>(gotos), r.record.counts.observed);
    std::size_t last = script.size();
    while (last > 0 && script[last - 1].empty()) --last;
    ASSERT_GT(last, 0u);
    EXPECT_EQ(script[last - 1], "closecommport:");
}

}  // namespace
