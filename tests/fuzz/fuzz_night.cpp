// Fuzz target: night.ini, read in the example session (an observing list, then a mosaic).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::run_and_check(fuzz::example_session(fuzz::replies::list_then_mosaic, "night.ini", bytes));
    return 0;
}
