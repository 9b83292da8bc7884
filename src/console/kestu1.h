// The tabulation loop of the dialogue, open to the tests so that its timing rule can be
// driven by a stand-in object.
#pragma once

#include <functional>

// Runs count steps (at least one). Each step: update() when the last catalogue record read
// passed its filters (eskip 0) and the last gate decision accepted (rejectalt 0); the
// Earth's position at TDT; work(); then, when both flags are still clear, ";" and the
// clock moves on by djd.
void tabulate(int count, const std::function<void()>& work);
