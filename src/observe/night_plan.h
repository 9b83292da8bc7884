// An observing list planned over the night (the night's order priority or most): the whole
// catalogue is read once, the records that pass the filters are kept, and each slot gets
// the record the order picks among those that keep every rule for the whole slot. A slot in
// which none does is a WAIT. The gate writes every observed target's lines, at its slot,
// as it would in a list.
#pragma once

#include <functional>

// count: the number of slots; read_next reads the next star record into fstar (0: read,
// with eskip set when it was filtered or unreadable); compute puts fstar through the gate
// at JD. The first record has been read already, with the catalogue's header blocks held
// back (observe_session.catalogues.hold_headers). Reading the catalogue to its end ends
// the pass and the program, as a list that meets the end does.
[[noreturn]] void planned_pass(int count, const std::function<int()>& read_next, const std::function<void()>& compute);

// The slot grid of a planned night (entered time scale, Julian dates), for the tests.
struct PlannedNight {
    double start_jd = 0.0;  // the first slot's start (dusk with a twilight rule)
    double end_jd = 0.0;    // the last slot's end
    int slots = 0;
    bool cut = false;  // the count asked for more than a planned night covers
};
// The night's slots from the entered start, count and interval, with the twilight rule's
// dusk and dawn when there is one.
PlannedNight planned_night(double start_jd, int count, double interval_days);
