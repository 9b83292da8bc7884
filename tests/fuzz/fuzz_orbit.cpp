// Fuzz target: orbit.cat, read in the example session: by the orbit enquiries, then by
// an observing list of `orbit NAME` and `planet NAME` lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::Session s = fuzz::example_session(fuzz::replies::orbits_then_bodies, "orbit.cat", bytes);
    s.files["bodies.cat"] = fuzz::replies::bodies_list;
    fuzz::run_and_check(s);
    return 0;
}
