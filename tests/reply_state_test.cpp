// The replies' reader belongs to the session: a second session in the same process reads
// its replies as the first did, a byte-order mark at their start included.
#include <gtest/gtest.h>

#include <string>

#include "common/state.h"
#include "console/console.h"
#include "observe/observe.h"
#include "observe_fixture.h"
#include "support/test_support.h"

namespace {

TEST(ReplyState, EverySessionStripsTheByteOrderMarkOfItsReplies) {
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        reset_module_state();
        cyear = 0;
        with_stdin(
            "\xEF\xBB\xBF"
            "2024\n1999\n",
            [] { capture_stdout([] { getnum("Year", &cyear, lngfmt); }); });
        EXPECT_EQ(cyear, 2024);
    }
}

}  // namespace
