// The tabulation loops of the dialogue, open to the tests so that their timing rules can
// be driven by stand-in objects.
#pragma once

#include <functional>

// An ephemeris tabulation of count steps (at least one). Each step: update() (the date
// lines), the Earth's position at TDT, work(), then ";" and the clock moves on by djd,
// whatever the observing gate decided.
void tabulate(int count, const std::function<void()>& work);

// One observing-list pass of count tries (at least one): one catalogue record per try.
// The first record has been read already; read_next reads each further one (a non-zero
// result ends the pass) and leaves eskip set when the record fails the filters. compute
// takes a record that passed through the gate and leaves rejectalt. The first target is
// computed at the clock's time as the pass starts; after each accepted target, and only
// then, ";" is printed and the clock moves on by djd before the next target. A rejected
// target holds the clock. No record is read beyond the last try, so the next pass starts
// with the record after it. The pass ends with "closecommport:" and a blank line.
void observing_pass(int count, const std::function<int()>& read_next, const std::function<void()>& compute);
