// The query tool's line protocol: one answer line per query, comments and blank lines
// skipped, an "error: " line for a query it cannot read and exit status 1 then.
#include <gtest/gtest.h>

#include "support/test_support.h"

TEST(EphTool, UnknownQueryAnswersErrorLineAndFails) {
    RunResult r = run_eph("# a comment\n\n   \nbogus 1 2\n");
    EXPECT_EQ(r.out, "error: unknown query 'bogus'\n");
    EXPECT_EQ(r.status, 1);
}

TEST(EphTool, NoQueriesSucceedsSilently) {
    RunResult r = run_eph("# only comments\n\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}
