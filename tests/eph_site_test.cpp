// kestu-eph with a site file: the site, its weather, its time scale and its Delta T, read
// with kestu's own rules; --degrees; the options and the help.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/constants.h"
#include "support/eph_answers.h"
#include "support/starts_with.h"
#include "support/test_support.h"
#include "time/time.h"

namespace {

// A site file: longitude, latitude, height, temperature, pressure, time-scale code, Delta T.
std::string site_file(int time_scale, double delta_t = 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, "5.7133\n43.93\n650\n10\n935\n%d\n%g\n", time_scale, delta_t);
    return text;
}

ShellResult eph_in(const std::string& dir, const std::string& args, const std::string& queries = "") {
    return run_shell("\"$KESTU_EPH\" " + args, queries, dir);
}

std::vector<double> answer(const ShellResult& r) {
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::vector<double>> rows = number_rows(r.out);
    EXPECT_EQ(rows.size(), 1u) << r.out;
    return rows.empty() ? std::vector<double>{} : rows[0];
}

// The topocentric altitude, azimuth, right ascension (hours) and declination (degrees)
// of the first Moon step that kestu tabulates in dir, read from its lines.
struct Tabulated {
    double alt, az, ra_h, dec_deg;
};
Tabulated kestu_moon(const std::string& dir, const std::string& replies) {
    const RunResult r = run_kestu(replies, dir);
    EXPECT_EQ(r.status, 0);
    Tabulated t{NAN, NAN, NAN, NAN};
    const std::size_t a = r.out.find("Topocentric:  Altitude ");
    const std::size_t p = r.out.find("Topocentric: R.A. ");
    if (a == std::string::npos || p == std::string::npos) {
        ADD_FAILURE() << "no Moon step in\n" << r.out;
        return t;
    }
    double h = 0, m = 0, s = 0, d = 0, dm = 0, ds = 0;
    EXPECT_EQ(std::sscanf(r.out.c_str() + a, "Topocentric:  Altitude %lf deg, Azimuth %lf deg", &t.alt, &t.az), 2);
    EXPECT_EQ(std::sscanf(r.out.c_str() + p, "Topocentric: R.A. %lfh %lfm %lfs Dec. %lfd %lf' %lf\"", &h, &m, &s, &d,
                          &dm, &ds),
              6)
        << r.out.substr(p, 80);
    t.ra_h = h + m / 60.0 + s / 3600.0;
    t.dec_deg = (d < 0 ? -1.0 : 1.0) * (std::fabs(d) + dm / 60.0 + ds / 3600.0);
    return t;
}

// 2024 March 15, 21h 30m, one step of the Moon.
const char* const moon_replies = "2024\n3\n15\n21\n30\n0\n1\n1\n3\n-1\n";

std::string jd_text() {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", caltoj(2024, 3, 15.0 + 21.5 / 24.0));
    return text;
}

// The Moon of kestu-eph agrees with kestu's own tabulation at the same site and instant,
// to the digits kestu prints, for each time scale of the site file: the dates are read in
// the site's scale, with its Delta T.
TEST(EphSite, MoonAgreesWithKestusTabulationInEachTimeScale) {
    struct Case {
        int time_scale;
        double delta_t;
    };
    for (const Case c : {Case{2, 0.0}, Case{1, 0.0}, Case{2, 120.0}, Case{0, 0.0}}) {
        SCOPED_TRACE("time scale " + std::to_string(c.time_scale) + ", Delta T " + std::to_string(c.delta_t));
        const std::string dir = make_temp_dir("eph-site");
        write_file(dir + "/kestu.ini", site_file(c.time_scale, c.delta_t));
        const Tabulated k = kestu_moon(dir, moon_replies);
        const std::vector<double> m = answer(eph_in(dir, "--degrees moon " + jd_text()));
        ASSERT_EQ(m.size(), 6u);
        EXPECT_NEAR(m[0], k.ra_h, 0.0005 / 3600.0 + 1e-12);
        EXPECT_NEAR(m[1], k.dec_deg, 0.005 / 3600.0 + 1e-12);
        EXPECT_NEAR(m[2], k.alt, 0.0005 + 1e-9);
        EXPECT_NEAR(m[3], k.az, 0.0005 + 1e-9);
        // The apparent place and altaz give the same altitude and azimuth.
        const std::vector<double> place = answer(eph_in(dir, "apparent moon " + jd_text()));
        ASSERT_EQ(place.size(), 3u);
        char q[160];
        std::snprintf(q, sizeof q, "altaz %.17g %.17g %.17g %s", place[0], place[1], place[2], jd_text().c_str());
        const std::vector<double> altaz = answer(eph_in(dir, q));
        ASSERT_EQ(altaz.size(), 2u);
        EXPECT_NEAR(altaz[0], k.alt, 0.0005 + 1e-9);
        EXPECT_NEAR(altaz[1], k.az, 0.0005 + 1e-9);
    }
}

// Taking a UT date as TDT puts the Moon about a minute of time off, which the
// comparison above sees: its altitude moves by much more than kestu's last digit.
TEST(EphSite, TheTimeScaleMovesTheMoonBeyondThePrintedDigits) {
    const std::string ut = make_temp_dir("eph-ut"), equal = make_temp_dir("eph-equal");
    write_file(ut + "/kestu.ini", site_file(2));
    write_file(equal + "/kestu.ini", site_file(0));
    const std::vector<double> a = answer(eph_in(ut, "moon " + jd_text()));
    const std::vector<double> b = answer(eph_in(equal, "moon " + jd_text()));
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    EXPECT_GT(std::fabs(a[2] - b[2]), 0.005);
}

// --site FILE reads the file named, wherever it is, as kestu reads kestu.ini; without it
// kestu.ini in the current folder is read; without either, the built-in site.
TEST(EphSite, SiteFileNamedOrInTheFolder) {
    const std::string here = make_temp_dir("eph-here"), elsewhere = make_temp_dir("eph-elsewhere");
    const std::string bare = make_temp_dir("eph-bare");
    write_file(here + "/kestu.ini", site_file(2));
    write_file(elsewhere + "/ohp.ini", site_file(2));
    const std::string q = "altaz 1.2 0.3 1e38 2460385.4";
    const ShellResult in_folder = eph_in(here, q);
    const ShellResult named = eph_in(bare, "--site '" + elsewhere + "/ohp.ini' " + q);
    const ShellResult built_in = eph_in(bare, q);
    EXPECT_EQ(in_folder.status, 0);
    EXPECT_EQ(in_folder.out, named.out);
    EXPECT_NE(in_folder.out, built_in.out);
    EXPECT_EQ(in_folder.err, "");
    // The named file wins over the one in the folder, and serves queries from standard
    // input too.
    const ShellResult both = eph_in(here, "--site '" + elsewhere + "/ohp.ini'", q + "\n" + q + "\n");
    EXPECT_EQ(both.out, in_folder.out + in_folder.out);
    // The site file's weather: refraction at the horizon at 10 C and 935 mb.
    const std::vector<double> r_site = answer(eph_in(here, "refraction 0"));
    const std::vector<double> r_given = answer(eph_in(bare, "refraction 0 10 935"));
    ASSERT_EQ(r_site.size(), 1u);
    ASSERT_EQ(r_given.size(), 1u);
    EXPECT_EQ(r_site[0], r_given[0]);
}

// A site file that kestu refuses is refused here too, with kestu's message, and no query
// is answered; a missing --site file or a --site without a name is an error.
TEST(EphSite, UnusableSiteFilesEndTheRun) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"5.7\n95\n650\n", "latitude"},
        {"abc\n", "longitude is not a number"},
        {"5.7\n43.9\n650\n10\n935\n7\n", "time-scale code must be 0, 1 or 2"},
        {"5.7\n43.9\n650\n10\n2000\n", "pressure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string dir = make_temp_dir("eph-bad");
        write_file(dir + "/kestu.ini", c.text);
        const ShellResult r = eph_in(dir, "deltat 2000");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("kestu.ini"), std::string::npos) << r.err;
    }
    const std::string dir = make_temp_dir("eph-nosite");
    ShellResult r = eph_in(dir, "--site missing.ini deltat 2000");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("missing.ini"), std::string::npos) << r.err;
    r = eph_in(dir, "--site");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--site"), std::string::npos) << r.err;
    r = eph_in(dir, "--radians deltat 2000");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("unknown option '--radians'"), std::string::npos) << r.err;
    // A kestu.ini that is a short file keeps the rest of the built-in site, as in kestu.
    write_file(dir + "/kestu.ini", "5.7133\n");
    EXPECT_EQ(eph_in(dir, "deltat 2000").status, 0);
}

// --degrees: right ascensions in hours, other angles in degrees, in and out, the same
// places as in radians.
TEST(EphSite, DegreesAreTheRadiansAnswersConverted) {
    const std::string dir = make_temp_dir("eph-degrees");
    write_file(dir + "/kestu.ini", site_file(2));
    const double ra = 1.7677953616, dec = -0.2917213074;
    char star_rad[120], star_deg[120];
    std::snprintf(star_rad, sizeof star_rad, "star %.17g %.17g 2460385.4", ra, dec);
    std::snprintf(star_deg, sizeof star_deg, "star %.17g %.17g 2460385.4", ra * RTD / 15.0, dec * RTD);
    const std::vector<double> sr = answer(eph_in(dir, star_rad));
    const std::vector<double> sd = answer(eph_in(dir, std::string("--degrees ") + star_deg));
    ASSERT_EQ(sr.size(), 2u);
    ASSERT_EQ(sd.size(), 2u);
    EXPECT_NEAR(sd[0], sr[0] * RTD / 15.0, 1e-12);
    EXPECT_NEAR(sd[1], sr[1] * RTD, 1e-11);

    for (const char* body : {"sun", "moon", "mars"}) {
        SCOPED_TRACE(body);
        const std::string q = std::string("apparent ") + body + " 2460385.4";
        const std::vector<double> r = answer(eph_in(dir, q));
        const std::vector<double> d = answer(eph_in(dir, "--degrees " + q));
        ASSERT_EQ(r.size(), 3u);
        ASSERT_EQ(d.size(), 3u);
        EXPECT_NEAR(d[0], r[0] * RTD / 15.0, 1e-12);
        EXPECT_NEAR(d[1], r[1] * RTD, 1e-11);
        EXPECT_EQ(d[2], r[2]);
        char altaz_rad[160], altaz_deg[160];
        std::snprintf(altaz_rad, sizeof altaz_rad, "altaz %.17g %.17g %.17g 2460385.4", r[0], r[1], r[2]);
        std::snprintf(altaz_deg, sizeof altaz_deg, "altaz %.17g %.17g %.17g 2460385.4", d[0], d[1], d[2]);
        const std::vector<double> ar = answer(eph_in(dir, altaz_rad));
        const std::vector<double> ad = answer(eph_in(dir, std::string("--degrees ") + altaz_deg));
        ASSERT_EQ(ar.size(), 2u);
        ASSERT_EQ(ad.size(), 2u);
        EXPECT_NEAR(ad[0], ar[0], 1e-9);
        EXPECT_NEAR(ad[1], ar[1], 1e-9);
    }
    for (const char* q : {"obliquity 2460385.4", "nutation 2460385.4", "moonpolar 2460385.4"}) {
        SCOPED_TRACE(q);
        const std::vector<double> r = answer(eph_in(dir, q));
        const std::vector<double> d = answer(eph_in(dir, std::string("--degrees ") + q));
        ASSERT_EQ(r.size(), d.size());
        for (std::size_t i = 0; i < r.size() && i < 2; ++i)
            EXPECT_NEAR(d[i], r[i] * RTD, 1e-12 * (1 + std::fabs(d[i])));
    }
    // Answers already in degrees, or in other units, do not change.
    for (const char* q :
         {"refraction 10", "sidereal 2460385.4 5.7 2460385.4", "riseset sun 2460385.0", "helio mars 2460385.4"}) {
        SCOPED_TRACE(q);
        EXPECT_EQ(eph_in(dir, q).out, eph_in(dir, std::string("--degrees ") + q).out);
    }
}

// --help lists every query with the units of its answer, and the options.
TEST(EphSite, HelpListsEveryQueryWithItsUnits) {
    const ShellResult r = run_shell("\"$KESTU_EPH\" --help", "");
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    for (const char* q :
         {"riseset BODY JD", "twilight JD", "moon JD", "moonrect JD", "moonpolar JD", "apparent BODY JD",
          "altaz RA DEC DIST JD", "star RA DEC JD", "deltat YEAR", "refraction ALT_DEG"}) {
        SCOPED_TRACE(q);
        std::size_t k = 0;
        while (k < lines.size() && !starts_with(lines[k], std::string("  ") + q)) ++k;
        ASSERT_LT(k + 1, lines.size()) << r.out;
        // The next line names the answer's numbers and units.
        EXPECT_TRUE(starts_with(lines[k + 1], "      ")) << lines[k + 1];
        EXPECT_GT(lines[k + 1].size(), 20u);
    }
    for (const char* word : {"--site FILE", "--degrees", "none", "radians", "Julian dates", "days"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    // Options go before the query; --help among them answers the help.
    EXPECT_EQ(run_shell("\"$KESTU_EPH\" --degrees --help", "").out, r.out);
}

}  // namespace
