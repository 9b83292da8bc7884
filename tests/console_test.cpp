// The prompts (reply conversion by format kind, long replies, refusals, end of input) and
// the timing rules of the ephemeris tabulation and of the observing-list pass, driven by
// stand-in objects whose gate and catalogue outcomes are scripted.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/output.h"
#include "common/state.h"
#include "console/kestu1.h"
#include "observe/observe.h"
#include "support/test_support.h"
#include "time/time.h"

namespace {

// Makes text the rest of standard input.
void feed_stdin(const std::string& text) {
    const std::string path = make_temp_dir("stdin") + "/replies.txt";
    write_file(path, text);
    ASSERT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
}

// ---- getnum -------------------------------------------------------------------------

// What getnum prints for a refused reply before it asks again.
std::string refusal(const std::string& reply) { return "Not a number: \"" + reply + "\". Please answer again.\n"; }

TEST(Getnum, RepliesByFormatKind) {
    // A refused reply is followed by an empty one, which keeps the value.
    struct Case {
        const char* what;
        int start;
        const char* reply;
        int want;
        bool refused;
    };
    const Case ints[] = {
        {"empty keeps", 1, "", 1, false},
        {"letters are refused", 5, "abc", 5, true},
        {"number then letters is refused", 5, "12abc", 5, true},
        {"letter o for a zero is refused", 5, "2o", 5, true},
        {"blanks and sign", 5, "  -7  ", -7, false},
        {"second number is refused", 5, "8 9", 5, true},
        {"decimal point at an integer prompt is refused", 5, "5.0", 5, true},
        {"too large saturates", 5, "99999999999", INT_MAX, false},
    };
    for (const auto& c : ints) {
        int v = c.start;
        feed_stdin(std::string(c.reply) + "\n\n");
        std::string out = capture_stdout([&] { getnum("Month (1-12)", &v, intfmt); });
        const std::string prompt = "Month (1-12) (" + std::to_string(c.start) + ") ? ";
        EXPECT_EQ(out, c.refused ? prompt + refusal(c.reply) + prompt : prompt) << c.what;
        EXPECT_EQ(v, c.want) << c.what;
    }

    long y = 2002;
    feed_stdin("-4713\n");
    EXPECT_EQ(capture_stdout([&] { getnum("Calendar date: Year", &y, lngfmt); }), "Calendar date: Year (2002) ? ");
    EXPECT_EQ(y, -4713);

    struct DCase {
        const char* reply;
        double want;
        bool refused;
    };
    const DCase dbls[] = {{"", 1.0, false},         {"2.5e1", 25.0, false}, {"x", 1.0, true},
                          {" .25 days", 1.0, true}, {" .25 ", 0.25, false}, {"1e-310", 1e-310, false},
                          {"nan", 1.0, true},       {"-inf", 1.0, true},    {"1e400", 1.0, true},
                          {"52,5", 1.0, true}};
    for (const auto& c : dbls) {
        double d = 1.0;
        feed_stdin(std::string(c.reply) + "\n\n");
        const std::string prompt = "Day.fraction (1.000000) ? ";
        EXPECT_EQ(capture_stdout([&] { getnum("Day.fraction", &d, dblfmt); }),
                  c.refused ? prompt + refusal(c.reply) + prompt : prompt)
            << c.reply;
        EXPECT_EQ(d, c.want) << c.reply;
    }

    struct SCase {
        const char* reply;
        const char* want;
    };
    const SCase strs[] = {
        {"", "stars.cat"}, {"  my.cat other words", "my.cat"}, {"\tm31.cat\t", "m31.cat"}, {"   ", "stars.cat"}};
    for (const auto& c : strs) {
        std::string s = "stars.cat";
        feed_stdin(std::string(c.reply) + "\n");
        EXPECT_EQ(capture_stdout([&] { getnum("Star catalogue file name", &s, strfmt); }),
                  "Star catalogue file name (stars.cat) ? ");
        EXPECT_EQ(s, c.want) << c.reply;
    }
}

TEST(Getnum, LongReplyIsOneReply) {
    // A reply far longer than any line buffer is read whole (blanks after a number are
    // allowed): nothing of it spills into the next prompt, and a word of any length is kept
    // whole.
    const std::string long_word(3000, 'w');
    feed_stdin("42" + std::string(5000, ' ') + "\n" + long_word + " tail\n9\n");
    int a = 0, b = 0;
    std::string s;
    capture_stdout([&] {
        getnum("A", &a, intfmt);
        getnum("S", &s, strfmt);
        getnum("B", &b, intfmt);
    });
    EXPECT_EQ(a, 42);
    EXPECT_EQ(s, long_word);
    EXPECT_EQ(b, 9);
}

TEST(Getnum, UnknownFormatSaysSo) {
    int v = 3;
    static const char other[] = "%d";  // same text, but not one of the four kinds
    feed_stdin("5\n");
    EXPECT_EQ(capture_stdout([&] { getnum("Count", &v, other); }), "Count (Illegal input format\n) ? ");
    EXPECT_EQ(v, 3);
}

TEST(Getnum, EndOfInputEndsTheSession) {
    feed_stdin("");
    int v = 0;
    try {
        capture_stdout([&] { getnum("Count", &v, intfmt); });
        ADD_FAILURE() << "getnum returned at the end of its input";
    } catch (const SessionEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
}

// ---- zgetdate and gethms ------------------------------------------------------------

TEST(Zgetdate, YearRefusals) {
    struct Case {
        const char* year;
        const char* message;  // nullptr: accepted
        double jd;
    };
    const Case cases[] = {
        {"53994", nullptr, 21442327.5},         {"-4713", nullptr, 0.0},
        {"53995", "Year out of range.\n", 0.0}, {"-4714", "Year out of range.\n", 0.0},
        {"0", "There is no year 0.\n", 0.0},
    };
    for (const auto& c : cases) {
        month = 1;
        day = 1.0;
        const bool ok = c.message == nullptr;
        const std::string reply_day = std::string(c.year) == "53994" ? "31" : "1.5";
        const std::string reply_month = std::string(c.year) == "53994" ? "12" : "1";
        // A refused year is asked for again, with the year before it as the default; the
        // empty reply then keeps that year.
        feed_stdin(std::string(c.year) + "\n" + (ok ? "" : "\n") + reply_month + "\n" + reply_day + "\n");
        cyear = 2002;
        double jd = -1.0;
        std::string out = capture_stdout([&] { jd = zgetdate(); });
        std::string want = "Calendar date: Year (2002) ? ";
        if (!ok) want += std::string(c.message) + "Calendar date: Year (2002) ? ";
        want += "Month (1-12) (1) ? Day.fraction (1.000000) ? ";
        if (ok && c.jd == 0.0) want += " Julian Calendar assumed.\n";
        EXPECT_EQ(out, want) << c.year;
        EXPECT_EQ(jd, ok ? c.jd : caltoj(2002, 1, 1.5)) << c.year;
        EXPECT_EQ(cyear, ok ? std::stol(c.year) : 2002) << c.year;
    }
}

TEST(Zgetdate, MonthOutsideTheYearIsAskedAgain) {
    for (const char* m : {"13", "0", "-1", "99999999999"}) {
        month = 4;
        day = 1.0;
        cyear = 2002;
        feed_stdin(std::string("2026\n") + m + "\n\n2\n");
        double jd = 0.0;
        std::string out = capture_stdout([&] { jd = zgetdate(); });
        EXPECT_EQ(out, std::string("Calendar date: Year (2002) ? Month (1-12) (4) ? Month out of range.\n") +
                           "Month (1-12) (4) ? Day.fraction (1.000000) ? ")
            << m;
        EXPECT_EQ(month, 4) << m;
        EXPECT_EQ(jd, caltoj(2026, 4, 2.0)) << m;
    }
}

// Hours within 0-24, minutes and seconds within 0-60: a reply outside is refused and the
// same field asked again, with the last accepted value as its default.
TEST(Gethms, FieldsOutsideTheirRangesAreAskedAgain) {
    struct Case {
        const char* replies;
        const char* dialogue;
        double day_fraction;
    } cases[] = {
        {"24\n60\n60\n", "Time: Hours (0) ? Minutes (0) ? Seconds (0.000000) ? ",
         (24 * 3600.0 + 3600.0 + 60.0) / 86400.0},
        {"25\n\n0\n0\n", "Time: Hours (0) ? Hours out of range.\nTime: Hours (0) ? Minutes (0) ? Seconds (0.000000) ? ",
         0.0},
        {"34\n-1\n21\n75\n30\n61\n-0.5\n12.5\n",
         "Time: Hours (0) ? Hours out of range.\nTime: Hours (0) ? Hours out of range.\nTime: Hours (0) ? "
         "Minutes (0) ? Minutes out of range.\nMinutes (0) ? "
         "Seconds (0.000000) ? Seconds out of range.\nSeconds (0.000000) ? Seconds out of range.\nSeconds (0.000000) "
         "? ",
         (21 * 3600.0 + 30 * 60.0 + 12.5) / 86400.0},
        {"99999999999\n3\n0\n1e999\n60.000001\n0\n",
         "Time: Hours (0) ? Hours out of range.\nTime: Hours (0) ? Minutes (0) ? "
         "Seconds (0.000000) ? Not a number: \"1e999\". Please answer again.\nSeconds (0.000000) ? "
         "Seconds out of range.\nSeconds (0.000000) ? ",
         3 / 24.0},
    };
    for (const Case& c : cases) {
        feed_stdin(c.replies);
        hours = minutes = 0;
        seconds = 0.0;
        double f = -1.0;
        EXPECT_EQ(capture_stdout([&] { f = gethms(); }), c.dialogue) << c.replies;
        EXPECT_DOUBLE_EQ(f, c.day_fraction) << c.replies;
    }
}

// ---- timing rule --------------------------------------------------------------------

// The date line update prints for J with equal time scales (labelled TDT).
std::string date_line(double J) {
    const double tdt = TDT, ut = UT;
    TDT = UT = J;
    std::string line = capture_stdout([&] { jtocal(J); });
    TDT = tdt;
    UT = ut;
    return line;
}

struct Clock {
    double start = J2000 + 0.25;  // 2000 January 1, 18h
    double step = 0.125;          // 3 hours
    void reset() {
        jdflag = 0;
        dtgiven = 0.0;
        eskip = 0;
        rejectalt = 0;
        JD = start;
        djd = step;
        TDT = UT = 0.0;
    }
};

// A stand-in planet whose gate decisions are scripted step by step: every step shows its
// date line, and the clock moves on by the interval whatever the gate decided, also
// when an earlier catalogue read left eskip set.
TEST(Tabulate, EveryStepMovesTheClockWhateverTheGate) {
    Clock clk;
    struct Case {
        const char* what;
        std::vector<int> rejects;  // rejectalt left by each step
        int eskip_before;          // left by an earlier observing-list pass
    };
    const Case cases[] = {
        {"all accepted", {0, 0, 0}, 0},         {"second rejected", {0, 1, 0, 0}, 0},
        {"first rejected twice", {1, 1, 0}, 0}, {"last rejected", {0, 1}, 0},
        {"every step rejected", {1, 1, 1}, 0},  {"after a pass that ended on a filtered record", {0, 1, 0}, 1},
    };
    for (const auto& c : cases) {
        clk.reset();
        eskip = c.eskip_before;
        rejectalt = c.rejects.front();
        std::vector<double> seen;
        size_t k = 0;
        std::string out = capture_stdout([&] {
            tabulate(static_cast<int>(c.rejects.size()), [&] {
                seen.push_back(TDT);
                std::printf("work\n");
                rejectalt = c.rejects[k++];
            });
        });
        std::string want;
        for (size_t i = 0; i < c.rejects.size(); ++i) {
            const double t = clk.start + static_cast<double>(i) * clk.step;
            want += date_line(t) + "work\n;\n";
            EXPECT_DOUBLE_EQ(seen.at(i), t) << c.what << " step " << i;
        }
        EXPECT_EQ(out, want) << c.what;
        EXPECT_DOUBLE_EQ(JD, clk.start + static_cast<double>(c.rejects.size()) * clk.step) << c.what;
    }
    eskip = 0;
    rejectalt = 0;
}

// A stand-in star catalogue: each record passes or fails the filters and, when computed,
// is accepted or rejected by the gate. The pass has read the first record already.
struct StandInCatalogue {
    struct Rec {
        bool passes;
        bool rejected;
    };
    std::vector<Rec> recs;
    size_t next = 0;
    int current = -1;
    // Reads the next record: a header line when it passes, eskip when it fails.
    int read() {
        current = static_cast<int>(next++);
        const bool passes = current < static_cast<int>(recs.size()) && recs[current].passes;
        eskip = passes ? 0 : 1;
        if (passes) std::printf("header %d\n", current);
        return 0;
    }
};

TEST(ObservingPass, ClockMovesOnOnlyAfterAcceptedTargetsAndTheFirstStartsAtTheStart) {
    using Rec = StandInCatalogue::Rec;
    const Rec ok{true, false}, rej{true, true}, filtered{false, false};
    struct Case {
        const char* what;
        std::vector<Rec> recs;
        int tries;
        std::vector<std::pair<int, double>> computed;  // record, time in steps of djd
        double final_steps;                            // JD at the end of the pass
    };
    const Case cases[] = {
        {"every record accepted", {ok, ok, ok, ok}, 3, {{0, 0}, {1, 1}, {2, 2}}, 2},
        {"second fails the filters", {ok, filtered, ok, ok}, 3, {{0, 0}, {2, 1}}, 1},
        {"first rejected by the gate", {rej, ok, ok}, 2, {{0, 0}, {1, 0}}, 0},
        {"first fails the filters", {filtered, ok, ok}, 3, {{1, 0}, {2, 1}}, 1},
        {"two filtered, then rejected, then accepted",
         {filtered, filtered, rej, ok, ok},
         5,
         {{2, 0}, {3, 0}, {4, 1}},
         1},
        {"mixed", {ok, filtered, ok, rej, ok, ok}, 5, {{0, 0}, {2, 1}, {3, 2}, {4, 2}}, 2},
        {"a previous rejection left behind does not hold the first target", {ok, ok}, 2, {{0, 0}, {1, 1}}, 1},
    };
    Clock clk;
    for (const auto& c : cases) {
        clk.reset();
        rejectalt = 1;  // whatever the gate decided last must not matter
        StandInCatalogue cat{c.recs};
        std::vector<std::pair<int, double>> seen;
        std::string out = capture_stdout([&] {
            cat.read();
            observing_pass(
                c.tries, [&] { return cat.read(); },
                [&] {
                    seen.push_back({cat.current, (TDT - clk.start) / clk.step});
                    std::printf("computed %d\n", cat.current);
                    rejectalt = c.recs[cat.current].rejected ? 1 : 0;
                });
        });
        ASSERT_EQ(seen.size(), c.computed.size()) << c.what << "\n" << out;
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, c.computed[i].first) << c.what;
            EXPECT_NEAR(seen[i].second, c.computed[i].second, 1e-6) << c.what;
        }
        EXPECT_NEAR((JD - clk.start) / clk.step, c.final_steps, 1e-9) << c.what;
        // One record per try, none read beyond the last.
        EXPECT_EQ(cat.next, static_cast<size_t>(c.tries)) << c.what;
        // The pass closes the port.
        const std::string end = "closecommport:\n\n";
        ASSERT_GE(out.size(), end.size()) << c.what;
        EXPECT_EQ(out.substr(out.size() - end.size()), end) << c.what;
    }
    // Each ";" stands after the header of the record computed next, and before its date
    // line; the last target gets no ";" of its own.
    clk.reset();
    StandInCatalogue cat{{ok, filtered, ok, ok}};
    std::string out = capture_stdout([&] {
        cat.read();
        observing_pass(
            3, [&] { return cat.read(); },
            [&] {
                std::printf("computed %d\n", cat.current);
                rejectalt = 0;
            });
    });
    EXPECT_EQ(out, "header 0\n" + date_line(clk.start) + "computed 0\nheader 2\n;\n" + date_line(clk.start + clk.step) +
                       "computed 2\nclosecommport:\n\n");
    eskip = 0;
    rejectalt = 0;
}

TEST(ObservingPass, UnreadableCatalogueEndsThePassAndCountBelowOneIsOneTry) {
    Clock clk;
    for (int count : {0, -5, 1}) {
        clk.reset();
        int reads = 0, computed = 0;
        eskip = 0;
        std::string out = capture_stdout([&] {
            observing_pass(
                count,
                [&] {
                    ++reads;
                    return 0;
                },
                [&] {
                    ++computed;
                    rejectalt = 0;
                });
        });
        EXPECT_EQ(reads, 0) << count;
        EXPECT_EQ(computed, 1) << count;
    }
    // A catalogue that can no longer be read ends the pass: the last record is not
    // computed again.
    clk.reset();
    int reads = 0, computed = 0;
    std::string out = capture_stdout([&] {
        observing_pass(
            4, [&] { return ++reads == 2 ? -1 : 0; },
            [&] {
                ++computed;
                rejectalt = 0;
            });
    });
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(out.substr(out.size() - 16), "closecommport:\n\n");
    eskip = 0;
    rejectalt = 0;
}

TEST(Tabulate, CountBelowOneRunsOneStep) {
    Clock clk;
    for (int count : {0, -5, 1}) {
        clk.reset();
        int calls = 0;
        capture_stdout([&] { tabulate(count, [&] { ++calls; }); });
        EXPECT_EQ(calls, 1) << count;
        EXPECT_DOUBLE_EQ(JD, clk.start + clk.step) << count;
    }
}

}  // namespace
