/*
 * Appends each observed call to one global vector, which is never cleared here, and hands back its
 * newest entry.
 */
#include "support/altaz_calls.h"
#include "observe/observe.h"

#include <gtest/gtest.h>

std::vector<AltazCall> altaz_calls;

void record_altaz_call(const double place[3], double alt_deg, double az_deg) {
    altaz_calls.push_back({{place[0], place[1], place[2]}, alt_deg, az_deg});
}

AltazCall last_altaz_call() {
    // back() on an empty vector is undefined, so this case must return first.
    if (altaz_calls.empty()) {
        ADD_FAILURE() << "altaz was not called";
        return AltazCall{};
    }
    return altaz_calls.back();
}
