// The main of every test program. A library routine that meets the end of its replies, or
// a failure it cannot go on from, ends the process with exit(); called inside a test, that
// would end the test program with the routine's status (0 at the end of the replies), and
// ctest would count a test that never reached its checks as passed. So an exit before the
// tests have run to their end makes the status 1, with a line that says so.
//
// Every test starts from the program's start-of-run state (reset_module_state), so that a
// test program passes whole, shuffled or repeated whatever its tests leave behind.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/state.h"
#include "console/console.h"

namespace {

class FreshState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { reset_module_state(); }
};

pid_t main_pid = 0;
bool tests_ended = false;

void refuse_early_exit() {
    // A death test's forked child has its own process id, and may exit as it likes.
    if (tests_ended || getpid() != main_pid) return;
    std::fflush(stdout);
    std::fputs(
        "test program: exit() was called inside a test, before the tests ended; "
        "counted as a failure\n",
        stderr);
    _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    bool death_test_child = false;  // a death test run in its own process (threadsafe style)
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) death_test_child = true;
    testing::InitGoogleTest(&argc, argv);
    if (!death_test_child) {
        main_pid = getpid();
        std::atexit(refuse_early_exit);
    }
    testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    const int status = RUN_ALL_TESTS();
    tests_ended = true;
    return status;
}
