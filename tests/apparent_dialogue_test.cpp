// Whole-dialogue runs of the Sun, the Moon and a planet: the order of the lines of each
// tabulation step, the restored date after the rise/transit/set search, and the clock
// that moves on by the interval after every step. Before any observing configuration is
// loaded the gate accepts every position, so each one is printed with its pointing
// command.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/starts_with.h"
#include "support/test_support.h"

namespace {

bool is_date_line(const std::string& s) { return starts_with(s, ";") && s.find("TDT") != std::string::npos; }

struct Step {
    std::string date;  // the step's own date line
    bool transit = false, rise = false, set = false, visible = false;
    bool all_accepted = false;
    bool advanced = false;
};

// Reads the tabulation steps after the object prompt and checks the order inside each.
std::vector<Step> parse_steps(const std::vector<std::string>& l, std::size_t i, int nsteps) {
    std::vector<Step> steps;
    for (int n = 0; n < nsteps; ++n) {
        Step s;
        // Every step starts with the date line of its own date.
        EXPECT_TRUE(i < l.size() && is_date_line(l[i])) << "step " << n << " starts with its date line";
        if (i >= l.size()) return steps;
        s.date = l[i++];
        // The step's own position and every trial after its date line must be accepted.
        auto accepted_next = [&](std::size_t k) { return k < l.size() && starts_with(l[k], ";          OK ALT"); };
        bool accepted = accepted_next(i);
        while (i < l.size() && !starts_with(l[i], "local meridian transit ") && !starts_with(l[i], "Enter ")) {
            if (is_date_line(l[i]) && !accepted_next(i + 1)) accepted = false;
            EXPECT_FALSE(starts_with(l[i], "rises ") || starts_with(l[i], "sets ")) << l[i];
            ++i;
        }
        s.all_accepted = accepted;
        if (i < l.size() && starts_with(l[i], "local meridian transit ")) {
            s.transit = true;
            EXPECT_TRUE(l[i].find(" UT") != std::string::npos) << l[i];
            ++i;
        }
        if (i < l.size() && starts_with(l[i], "rises ")) s.rise = true, ++i;
        if (i < l.size() && starts_with(l[i], "sets ")) s.set = true, ++i;
        if (i < l.size() && starts_with(l[i], "Visible hours ")) s.visible = true, ++i;
        // The restored date: the step's date line again.
        EXPECT_TRUE(i < l.size() && l[i] == s.date) << "restored date line after step " << n;
        ++i;
        if (i < l.size() && l[i] == ";") s.advanced = true, ++i;
        EXPECT_TRUE(s.advanced) << "step " << n;
        EXPECT_TRUE(s.all_accepted) << "step " << n;
        steps.push_back(s);
    }
    return steps;
}

struct Dialogue {
    std::vector<std::string> lines;
    std::size_t first_step = 0;
};

Dialogue run(const std::string& date_input, int object, int nsteps, const std::string& site = "") {
    const std::string dir = make_temp_dir("dialogue");
    if (!site.empty()) write_file(dir + "/kestu.ini", site);
    std::ostringstream in;
    in << date_input << "0.5\n" << nsteps << "\n" << object << "\n-1\n";
    RunResult r = run_kestu(in.str(), dir);
    EXPECT_EQ(r.status, 0);
    Dialogue out;
    out.lines = lines_of(r.out);
    // The object prompt ends without a line end: what follows it on the same line (an
    // object without a title starts with its date line there) is taken as its own line.
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        const std::string& l = out.lines[i];
        const std::size_t prompt = l.find("Planet number 0-9");
        if (prompt != std::string::npos) {
            const std::size_t q = l.find("? ", prompt);
            const std::string rest = q == std::string::npos ? "" : l.substr(q + 2);
            if (rest.empty()) {
                out.first_step = i + 1;
            } else {
                out.lines[i] = rest;
                out.first_step = i;
            }
            break;
        }
    }
    EXPECT_GT(out.first_step, 0u);
    return out;
}

// 2000 January 2, 0h.
const char* kJan2 = "2000\n1\n2\n0\n0\n0\n";

TEST(WholeDialogue, TitlesEventsAndTheClock) {
    struct Case {
        int object;
        const char* title;  // "" when the object prints none
    };
    const std::vector<Case> cases = {{0, "                   The Sun"}, {3, "                   The Moon"}, {4, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE("object " + std::to_string(c.object));
        Dialogue r = run(kJan2, c.object, 2);
        std::size_t i = r.first_step;
        if (*c.title) {
            ASSERT_LT(i, r.lines.size());
            EXPECT_EQ(r.lines[i], c.title);
            ++i;
        }
        std::vector<Step> steps = parse_steps(r.lines, i, 2);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[0].date, ";2000 January 2 Sunday  0h 00m 00.000s  TDT");
        for (const Step& s : steps) {
            // At Boston-like latitudes in January all three rise and set.
            EXPECT_TRUE(s.transit && s.rise && s.set && s.visible);
        }
        // The second step is half a day later.
        EXPECT_EQ(steps[1].date, ";2000 January 2 Sunday 12h 00m 00.000s  TDT");
    }
}

TEST(WholeDialogue, MidnightSunMovesOnAndPrintsTheTransitOnly) {
    // Latitude 80 north in June: the Sun never sets. Every position is above the horizon
    // and, with no observing configuration loaded, printed; each step moves the clock on.
    const std::string site = "15.0\n80.0\n0\n5\n1000\n0\n0\n";
    Dialogue r = run("2000\n6\n21\n0\n0\n0\n", 0, 2, site);
    ASSERT_LT(r.first_step, r.lines.size());
    EXPECT_EQ(r.lines[r.first_step], "                   The Sun");
    std::vector<Step> steps = parse_steps(r.lines, r.first_step + 1, 2);
    ASSERT_EQ(steps.size(), 2u);
    for (const Step& s : steps) {
        EXPECT_TRUE(s.transit);
        EXPECT_FALSE(s.rise || s.set || s.visible);
        EXPECT_TRUE(s.advanced);
    }
    EXPECT_EQ(steps[0].date, ";2000 June 21 Wednesday  0h 00m 00.000s  TDT");
    EXPECT_EQ(steps[1].date, ";2000 June 21 Wednesday 12h 00m 00.000s  TDT");
    int gotos = 0;
    for (std::size_t k = 0; k + 1 < r.lines.size(); ++k) {
        double alt = 0;
        if (std::sscanf(r.lines[k].c_str(), ";          Topocentric:  Altitude %lf", &alt) == 1) {
            EXPECT_GT(alt, 0.0) << r.lines[k];
            ++gotos;
        }
    }
    EXPECT_GT(gotos, 2);
}

}  // namespace
