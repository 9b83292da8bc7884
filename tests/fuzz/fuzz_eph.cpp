// Fuzz target: kestu-eph reading its queries from standard input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string queries(reinterpret_cast<const char*>(data), size);
    fuzz::check_eph(fuzz::run_eph(queries).out, queries);
    return 0;
}
