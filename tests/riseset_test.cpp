// Rise, transit and set of the Sun, the Moon, Mars and Jupiter against astronomy-engine
// (tests/riseset_ref.js) at mid-latitudes from 1900 to 2100.
//
// Horizon convention matched: astronomy-engine's SearchRiseSet puts the upper limb on the
// horizon with 34' of refraction, and this program puts the centre at -50' for the Sun
// (34' + 16' semidiameter), at -34' for the planets (their semidiameters are below 25")
// and at 0.7275 parallax - 34' for the Moon: the same events. Transit is hour angle 0
// in both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "observe/observe.h"
#include "orbits/orbits.h"
#include "support/series_tables.h"
#include "support/test_support.h"
#include "time/time.h"

namespace {

// Geodetic latitude to geocentric latitude and radius, as the site file reader does.
void set_site(double lat, double lon) {
    glat = lat;
    tlong = lon;
    height = 0.0;
    site_geocentric(lat, height, &tlat, &trho);
}

struct Body {
    const char* name;  // astronomy-engine's name
    int objnum;
    orbelem* record;
    int (*fn)();
    bool present;  // its theory's tables are in this tree
};

struct Outcome {
    double transit = 0, rise = 0, set = 0;
    bool has_transit = false, has_rise = false, has_set = false;
};

// One tabulation step for the body at JD, as the main loop runs it.
Outcome run_step(const Body& b, double jd) {
    objnum = b.objnum;
    elobject = b.record;
    JD = jd;
    std::string out = capture_stdout([&] {
        update();
        kepler(TDT, &earth, rearth, eapolar);
        b.fn();
        iter_trnsit(b.fn);
    });
    Outcome o;
    o.has_transit = out.find("local meridian transit ") != std::string::npos;
    o.has_rise = out.find("rises ") != std::string::npos;
    o.has_set = out.find("sets ") != std::string::npos;
    o.transit = t_trnsit;
    o.rise = t_rise;
    o.set = t_set;
    return o;
}

std::vector<std::string> reference(const std::string& queries) {
    const std::string dir = std::string(KESTU_SOURCE_DIR) + "/tests";
    if (!std::filesystem::exists(dir + "/node_modules/astronomy-engine")) return {};
    const std::string in = make_temp_dir("riseset") + "/queries.txt";
    write_file(in, queries);
    const std::string cmd = "cd '" + dir + "' && node riseset_ref.js < '" + in + "'";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string l(buf);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        lines.push_back(l);
    }
    pclose(p);
    return lines;
}

TEST(RiseSet, AgreesWithAstronomyEngine) {
    // The Moon needs the lunar tables only; the others the Earth's series (which also
    // takes the Moon) and their own.
    const bool earth_in = fitted(ear404) && fitted(moonlr) && fitted(moonlat);
    const Body bodies[] = {
        {"Sun", 0, nullptr, dosun, earth_in},
        {"Moon", 3, nullptr, domoon, fitted(moonlr) && fitted(moonlat)},
        {"Mars", 4, &mars, doplanet, earth_in && fitted(mar404)},
        {"Jupiter", 5, &jupiter, doplanet, earth_in && fitted(jup404)},
    };
    for (const Body& b : bodies) ASSERT_TRUE(b.present) << b.name;
    struct Site {
        double lat, lon;
    };
    const Site sites[] = {{42.17, -71.13}, {-33.9, 18.4}, {51.5, 0.0}, {35.0, 139.7}};
    const int saved_jdflag = jdflag;
    jdflag = 2;  // dates are universal time; the theories run on TDT = UT + Delta T

    struct Event {
        std::string label;
        double ours;
        int body;
    };
    std::vector<Event> events;
    std::ostringstream q;
    int n = 0;
    for (int year = 1900; year <= 2100; year += 25) {
        for (const Site& s : sites) {
            set_site(s.lat, s.lon);
            for (int bi = 0; bi < 4; ++bi) {
                const Body& b = bodies[bi];
                const double jd = caltoj(year, 1 + (n * 5) % 12, 3.0 + (n * 7) % 25) + 0.1 * (n % 10);
                ++n;
                if (!b.present) continue;
                Outcome o = run_step(b, jd);
                char head[96];
                std::snprintf(head, sizeof head, "%s %.2f %.2f", b.name, s.lat, s.lon);
                const std::string label = std::string(head) + " from " + std::to_string(jd);
                ASSERT_TRUE(o.has_transit) << label;
                // Mid-latitude bodies here all rise and set.
                ASSERT_TRUE(o.has_rise && o.has_set) << label;
                EXPECT_LT(o.rise, o.transit);
                EXPECT_GT(o.set, o.transit);
                char line[160];
                for (auto [kind, t] :
                     {std::pair<const char*, double>{"transit", o.transit}, {"rise", o.rise}, {"set", o.set}}) {
                    std::snprintf(line, sizeof line, "%s %s %.8f\n", head, kind, t);
                    q << line;
                    events.push_back({label + " " + kind, t, bi});
                }
            }
        }
    }
    jdflag = saved_jdflag;

    std::vector<std::string> ref = reference(q.str());
    ASSERT_FALSE(ref.empty()) << "astronomy-engine not installed under tests/ (npm ci)";
    ASSERT_EQ(ref.size(), events.size());
    std::vector<MaxDiff> worst;
    for (int b = 0; b < 4; ++b)
        for (const char* kind : {"transit", "rise", "set"})
            worst.emplace_back(std::string(bodies[b].name) + " " + kind + " - astronomy-engine, s");
    for (std::size_t i = 0; i < events.size(); ++i) {
        ASSERT_NE(ref[i], "none") << events[i].label;
        const double diff = (events[i].ours - std::stod(ref[i])) * 86400.0;
        EXPECT_LT(std::fabs(diff), 60.0) << events[i].label << ": " << diff << " s";
        worst[3 * events[i].body + i % 3].add(diff, events[i].ours);
    }
    for (int b = 0; b < 4; ++b)
        if (bodies[b].present)
            std::printf("%-8s largest difference from astronomy-engine: transit %.1f s, rise %.1f s, set %.1f s\n",
                        bodies[b].name, worst[3 * b].max(), worst[3 * b + 1].max(), worst[3 * b + 2].max());
}

}  // namespace
