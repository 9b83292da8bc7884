// A test program whose one test ends the process with exit(0) before its check, as a
// routine does when its replies run out. Linked with the tests' main, it must end with
// status 1: the TestsCannotPassByExiting check runs it.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(ExitGuardProbe, ExitsBeforeItsCheck) {
    std::exit(0);
    // cppcheck-suppress unreachableCode ; the probe's point: the guard must catch the exit
    FAIL() << "not reached";
}
