// A snapshot of everything a reduction writes (the instant, the Earth, obliquity and
// nutation, the object vectors, apparent motion, rise and set estimates, the gate's
// decision and the calendar fields), taken when one of these is made and put back when it
// goes. Work done between the two, such as the night chart's extra reductions, leaves the
// running pass exactly as it found it.
#pragma once

#include <memory>

class ReductionState {
public:
    ReductionState();
    ~ReductionState();
    ReductionState(const ReductionState&) = delete;
    ReductionState& operator=(const ReductionState&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
