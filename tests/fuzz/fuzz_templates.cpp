// Fuzz target: the camera and exposure templates (both files take the input), printed
// by two observing-list passes and a mosaic.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::Session s = fuzz::example_session(fuzz::replies::two_passes_then_mosaic, "camera.ini", bytes);
    s.files["exposure.ini"] = bytes;
    fuzz::run_and_check(s);
    return 0;
}
