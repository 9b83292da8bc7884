// The record of an observing pass: one call for each event of the pass, whose counts the
// summary line writes and whose targets the chart draws; with a chart asked for or not,
// the counts are the same, and a long pass keeps its detail for the first few hundred
// targets only.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/state.h"
#include "console/console.h"
#include "observe/gate_verdict.h"
#include "observe/pass_record.h"
#include "observe/pass_summary.h"
#include "support/test_support.h"

namespace {

class PassRecordTest : public ::testing::Test {
protected:
    void SetUp() override { reset_module_state(); }
    void TearDown() override { reset_module_state(); }

    // A target through the gate at universal time ut with the gate's decision kind.
    static void target(const std::string& name, GateVerdict::Kind kind, double ut) {
        JD = ut + 0.0008;
        UT = ut;
        rejectalt = kind == GateVerdict::accepted ? 0 : 1;
        gate_verdict = GateVerdict{};
        gate_verdict.kind = kind;
        gate_verdict.alt_deg = 40.0;
        gate_verdict.az_deg = 120.0;
        pass_record_target(catstar{name, J2000, 1.0, 0.5, 0.0, 0.0, 0.0, 0.0, 4.0});
    }

    // A pass of eight records read: one unreadable, one filtered, two observed, two
    // rejected by the horizon limits and two by the Sun.
    static void small_pass() {
        for (int k = 0; k < 8; ++k) pass_record_read();
        pass_record_unreadable();
        pass_record_filtered("Faint", 0.25, -0.5, "magnitude 12 fainter than 9");
        target("A", GateVerdict::accepted, 2461391.25);
        target("B", GateVerdict::below_range, 2461391.27);
        target("C", GateVerdict::sun_up, 2461391.27);
        target("D", GateVerdict::sun_near, 2461391.27);
        target("E", GateVerdict::accepted, 2461391.27);
        target("F", GateVerdict::above_maximum, 2461391.29);
    }
};

TEST_F(PassRecordTest, CountsEveryEventOnceWithOrWithoutAChart) {
    for (const bool chart : {false, true}) {
        SCOPED_TRACE(chart ? "chart" : "no chart");
        reset_module_state();
        pass_record_enable(chart);
        djd = 0.02;
        JD = 2461391.25;
        pass_record_begin(false);
        small_pass();
        const PassRecord& r = pass_record;
        EXPECT_EQ(r.counts.read, 8);
        EXPECT_EQ(r.counts.unreadable, 1);
        EXPECT_EQ(r.counts.filtered, 1);
        EXPECT_EQ(r.counts.observed, 2);
        EXPECT_EQ(r.counts.rejected, 2);
        EXPECT_EQ(r.counts.sun, 2);
        EXPECT_TRUE(r.any_observed);
        EXPECT_EQ(r.last_start_ut, 2461391.27);
        EXPECT_EQ(r.start_jd, 2461391.25);
        EXPECT_EQ(r.interval, 0.02);
        EXPECT_EQ(r.charted, chart);
        if (!chart) {
            EXPECT_TRUE(r.targets.empty());
            EXPECT_TRUE(r.filtered.empty());
            continue;
        }
        ASSERT_EQ(r.targets.size(), 6u);
        ASSERT_TRUE(r.detailed());
        int accepted = 0;
        for (const RecordedTarget& t : r.targets) accepted += t.accepted;
        EXPECT_EQ(accepted, r.counts.observed);
        EXPECT_EQ(r.targets[4].ut_jd, 2461391.27);
        EXPECT_EQ(r.targets[4].jd, 2461391.27 + 0.0008);
        EXPECT_EQ(r.details[1].star.objname, "B");
        EXPECT_EQ(r.details[1].reason, gate_verdict_text(GateVerdict{GateVerdict::below_range, 0.0, 40.0, 120.0}));
        EXPECT_EQ(r.details[0].reason, "");
        ASSERT_EQ(r.filtered.size(), 1u);
        EXPECT_EQ(r.filtered[0].detail.reason, "FILTERED Faint: magnitude 12 fainter than 9");
        EXPECT_EQ(r.filtered[0].detail.star.dec_rad, -0.5);
        EXPECT_EQ(r.filtered[0].before, 0u);
    }
}

TEST_F(PassRecordTest, SummaryLineIsWrittenFromTheRecordOnce) {
    JD = 2461391.25;
    TDT = 2461391.2508;
    pass_record_begin(false);
    small_pass();
    const std::string line = capture_stdout([] { pass_summary_report(); });
    EXPECT_EQ(line.rfind(";  SUMMARY 8 records read: 2 observed, 2 rejected by the horizon, 2 by the Sun, 1 filtered, "
                         "1 unreadable; last target starts ;",
                         0),
              0u)
        << line;
    // The pass is over: later events and a second report leave it as it was.
    EXPECT_FALSE(pass_record.active);
    pass_record_read();
    target("G", GateVerdict::accepted, 2461391.31);
    EXPECT_EQ(pass_record.counts.read, 8);
    EXPECT_EQ(pass_record.counts.observed, 2);
    EXPECT_EQ(capture_stdout([] { pass_summary_report(); }), "");

    // Nothing observed; and a mosaic, which has no summary line.
    pass_record_begin(false);
    pass_record_read();
    target("H", GateVerdict::sun_up, 2461391.31);
    EXPECT_EQ(capture_stdout([] { pass_summary_report(); }),
              ";  SUMMARY 1 records read: 0 observed, 0 rejected by the horizon, 1 by the Sun, 0 filtered, 0 "
              "unreadable; no target observed\n");
    pass_record_begin(true);
    target("I", GateVerdict::accepted, 2461391.31);
    EXPECT_EQ(capture_stdout([] { pass_summary_report(); }), "");
    EXPECT_EQ(pass_record.counts.observed, 1);
}

TEST_F(PassRecordTest, LongPassKeepsEveryMarkButTheFirstDetailsOnly) {
    pass_record_enable(true);
    pass_record_begin(false);
    const int n = 1000, dropped = 400;
    for (int k = 0; k < n; ++k) {
        if (k < dropped) pass_record_filtered("F" + std::to_string(k), 0.1, 0.2, "declination below -35");
        target("T" + std::to_string(k), k % 3 == 0 ? GateVerdict::below_horizon : GateVerdict::accepted,
               2461391.25 + k * 1e-4);
    }
    const PassRecord& r = pass_record;
    EXPECT_EQ(r.targets.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(r.details.size(), pass_record_detail_limit);
    EXPECT_FALSE(r.detailed());
    EXPECT_EQ(r.filtered.size(), pass_record_detail_limit);
    EXPECT_EQ(r.counts.filtered, dropped);
    EXPECT_EQ(r.counts.observed + r.counts.rejected, n);
    EXPECT_EQ(r.details.back().star.objname, "T" + std::to_string(pass_record_detail_limit - 1));
}

// The slots in which nothing was observable: one entry a slot, in order, with a chart asked
// for or not, and none outside a pass.
TEST_F(PassRecordTest, WaitSlotsAreKeptInOrder) {
    const double t0 = 2461391.25, slot = 15.0 / 1440.0;
    const std::vector<std::pair<double, double>> calls = {
        {t0, t0 + slot}, {t0 + slot, t0 + 2 * slot}, {t0 + 5 * slot, t0 + 6 * slot}};
    for (const bool chart : {false, true}) {
        SCOPED_TRACE(chart ? "chart" : "no chart");
        reset_module_state();
        pass_record_enable(chart);
        pass_record_begin(false);
        for (const auto& [a, b] : calls) pass_record_wait(a, b);
        ASSERT_EQ(pass_record.waits.size(), calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(pass_record.waits[i].start_ut_jd, calls[i].first) << i;
            EXPECT_EQ(pass_record.waits[i].end_ut_jd, calls[i].second) << i;
        }
        // A wait is no target: the counts stay as they were.
        EXPECT_EQ(pass_record.counts.observed + pass_record.counts.rejected + pass_record.counts.sun, 0);
        // Once the pass is closed, and in a new pass, the waits are those of the pass.
        pass_record_close();
        pass_record_wait(t0 + 8 * slot, t0 + 9 * slot);
        EXPECT_EQ(pass_record.waits.size(), calls.size());
        pass_record_begin(false);
        EXPECT_TRUE(pass_record.waits.empty());
    }
}

TEST_F(PassRecordTest, NothingIsRecordedOutsideAPass) {
    pass_record_enable(true);
    pass_record_read();
    pass_record_unreadable();
    pass_record_filtered("F", 0.1, 0.2, "why");
    target("T", GateVerdict::accepted, 2461391.25);
    pass_record_centre(catstar{"C", J2000, 1.0, 0.5, 0.0, 0.0, 0.0, 0.0, 4.0});
    EXPECT_EQ(pass_record.counts.read + pass_record.counts.unreadable + pass_record.counts.filtered +
                  pass_record.counts.observed,
              0);
    EXPECT_TRUE(pass_record.targets.empty());
    EXPECT_TRUE(pass_record.filtered.empty());
    EXPECT_FALSE(pass_record.has_centre);
}

}  // namespace
