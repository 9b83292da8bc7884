// Fuzz target: the whole dialogue. The input is a bundle (see parse_bundle): the replies,
// then the files of the working directory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::run_and_check(fuzz::parse_bundle(std::string(reinterpret_cast<const char*>(data), size)));
    return 0;
}
