// One table of bounds for a site and its weather: the site file (kestu.ini) and the query
// tool's site query take and refuse the same values, the bounds themselves included, and
// an airless site (pressure 0) is a site for both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/site_bounds.h"
#include "support/test_support.h"

namespace {

// Runs one table of sites through two separate programs and requires the same verdict from both. A
// row's five numbers become text once; that text is written to a site file for the first program
// and put on a query line for the second. Exit status and messages are then compared with the
// row's flag, and the weather part is checked on its own against the shared bounds. The last test
// looks at those bounds directly.
struct Site {
    const char* what;
    double lon, lat, height, temp, press;
    bool is_a_site;
};

// Rows on a bound are paired with rows just past it, such as 1100 and 1100.5 mb, so a bound that
// excludes its own value fails as surely as one that is too wide.
const Site kSites[] = {
    {"an ordinary site", 24.9, 60.2, 30, 10, 1000, true},
    {"an airless site", 24.9, 60.2, 30, 10, 0, true},
    {"thin air", 24.9, 60.2, 30, 10, 3, true},
    {"the coldest air", 24.9, 60.2, 30, -100, 1013, true},
    {"the hottest air", 24.9, 60.2, 30, 70, 1013, true},
    {"the densest air", 24.9, 60.2, 30, 10, 1100, true},
    {"the corners of the place", -360, -90, -1000, 10, 1013, true},
    {"the other corners", 360, 90, 100000, 10, 1013, true},
    {"colder than any air", 24.9, 60.2, 30, -100.5, 1013, false},
    {"absolute zero", 24.9, 60.2, 30, -273.15, 1013, false},
    {"hotter than any air", 24.9, 60.2, 30, 70.5, 1013, false},
    {"a negative pressure", 24.9, 60.2, 30, 10, -0.5, false},
    {"denser than any air", 24.9, 60.2, 30, 10, 1100.5, false},
    {"beyond the pole", 24.9, 90.5, 30, 10, 1013, false},
    {"a longitude of 1e30", 1e30, 60.2, 30, 10, 1013, false},
    {"below any ground", 24.9, 60.2, -1000.5, 10, 1013, false},
    {"beyond the air", 24.9, 60.2, 100000.5, 10, 1013, false},
};

// Ten digits keep the half steps past a bound: with the six digits of a plain %g, 100000.5 would
// be written as 100000 and pass as a height on the bound.
std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

TEST(SiteBounds, SiteFileAndQueryToolTakeTheSameSites) {
    for (const Site& s : kSites) {
        SCOPED_TRACE(s.what);
        // The order matters to both programs, and the refraction query below picks temperature and
        // pressure out by index 3 and 4.
        const std::string values[] = {number(s.lon), number(s.lat), number(s.height), number(s.temp), number(s.press)};
        // The site file, input in UT, Delta T from the built-in model; no replies.
        std::string file;
        for (const std::string& v : values) file += v + "\n";
        const std::string dir = make_temp_dir("bounds");
        write_file(dir + "/kestu.ini", file + "2\n0\n");
        // The timeout ends a run that hangs, and its status then matches neither 0 nor 1.
        const ShellResult kestu = run_shell("timeout 60 \"$KESTU\"", "", dir);
        EXPECT_EQ(kestu.status, s.is_a_site ? 0 : 1) << kestu.err;
        EXPECT_EQ(kestu.err.empty(), s.is_a_site) << kestu.err;
        if (s.is_a_site) {
            EXPECT_NE(kestu.out.find("Enter starting date"), std::string::npos);
        } else {
            EXPECT_NE(kestu.err.find("must lie between"), std::string::npos) << kestu.err;
            EXPECT_NE(kestu.err.find("stopping"), std::string::npos) << kestu.err;
        }

        // The query tool: the site query, then the refraction at the horizon with the
        // query's own weather.
        std::string query = "site";
        for (const std::string& v : values) query += " " + v;
        const RunResult eph = run_eph(query + "\nrefraction 0 " + values[3] + " " + values[4] + "\n");
        const std::vector<std::string> lines = lines_of(eph.out);
        // Two queries must give two lines even when the first is refused; ASSERT guards the
        // indexing that follows.
        ASSERT_EQ(lines.size(), 2u) << eph.out;
        EXPECT_EQ(lines[0].rfind("error: ", 0) == 0, !s.is_a_site) << lines[0];
        // Refraction depends on the weather alone here: "beyond the pole" fails the site query but
        // still gets a refraction value.
        const bool weather_refused = !site_bounds::temperature.holds(s.temp) || !site_bounds::pressure.holds(s.press);
        EXPECT_EQ(lines[1].rfind("error: ", 0) == 0, weather_refused) << lines[1];
        // One refused query is enough for status 1, even if the other was answered.
        EXPECT_EQ(eph.status, s.is_a_site ? 0 : 1);
        if (!weather_refused) {
            const double r = std::stod(lines[1]);
            EXPECT_GE(r, 0.0);
            EXPECT_LT(r, 4.0);
            if (s.press == 0.0) {
                EXPECT_EQ(r, 0.0);
            }
        }
    }
}

TEST(SiteBounds, MessagesNameTheBounds) {
    EXPECT_EQ(site_bounds::pressure.rule(), "pressure must lie between 0 and 1100 mb");
    EXPECT_EQ(site_bounds::temperature.rule(), "temperature must lie between -100 and 70 C");
    EXPECT_EQ(site_bounds::height.rule(), "height must lie between -1000 and 100000 metres");
    EXPECT_FALSE(site_bounds::delta_t.holds(9.2e18));
    EXPECT_TRUE(site_bounds::delta_t.holds(-1e6));
    // Comparisons with NaN are false, so a check that merely looked for values outside the limits
    // would accept it.
    EXPECT_FALSE(site_bounds::latitude.holds(std::nan("")));
}

}  // namespace
