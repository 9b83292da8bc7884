/*
 * The initialisers of Saved copy the session groups and loose globals as the constructor builds
 * it, and the destructor assigns the same members back.
 */
#include "observe/reduction_state.h"

#include "common/state.h"
#include "observe/altaz_hook.h"
#include "observe/gate_quiet.h"
#include "observe/gate_verdict.h"
#include "observe/observe.h"

// A member added here needs its matching assignment in the destructor, or it is saved and never
// put back.
struct ReductionState::Saved {
    // The groups a reduction writes; the limits, templates and catalogues it only reads.
    InstantState instant = session.instant;
    DialogueState dialogue = session.dialogue;
    EarthState earth = session.earth;
    ObjectState object = session.object;
    OrientationState orientation = session.orientation;
    RiseSetState riseset = session.riseset;
    GateState gate = session.gate;
    int skip = eskip;
    bool quiet = gate_quiet;
    altaz_observer_fn observer = altaz_observer;
    GateVerdict verdict = gate_verdict;
};

ReductionState::ReductionState() : saved_(std::make_unique<Saved>()) {}

// Runs on an early return as well, and nested snapshots unwind innermost first, so each puts back
// what it found.
ReductionState::~ReductionState() {
    const Saved& s = *saved_;
    session.instant = s.instant;
    session.dialogue = s.dialogue;
    session.earth = s.earth;
    session.object = s.object;
    session.orientation = s.orientation;
    session.riseset = s.riseset;
    session.gate = s.gate;
    eskip = s.skip;
    gate_quiet = s.quiet;
    altaz_observer = s.observer;
    gate_verdict = s.verdict;
}
