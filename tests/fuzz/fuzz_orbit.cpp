// Fuzz target: orbit.cat, read in the example session.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::run_and_check(fuzz::example_session(fuzz::replies::orbits, "orbit.cat", bytes));
    return 0;
}
