// Fuzz target: places as people write them. The input is read as a right ascension and
// as a declination, whole and as the words of a catalogue line: a place read lies within
// its range, and its catalogue words read back as it; text refused has a reason.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "observe/sexagesimal.h"
#include "observe/textline.h"

namespace {

void check(bool ra, const std::string& text, bool ok, double v, const std::string& why) {
    if (!ok) {
        if (why.empty()) fuzz::fail("a place refused without a reason", text);
        return;
    }
    if (!why.empty()) fuzz::fail("a reason given for a place read", text);
    if (ra ? !(v >= 0.0 && v < 24.0) : !(v >= -90.0 && v <= 90.0)) fuzz::fail("a place outside its range", text);
    const std::string words = ra ? right_ascension_words(v) : declination_words(v);
    double back = NAN;
    std::string w;
    if (!(ra ? parse_right_ascension(words, back, w) : parse_declination(words, back, w)))
        fuzz::fail("the catalogue's words of a place are not read back: " + words, text);
    const double step = ra ? 0.005 / 3600 : 0.05 / 3600;
    const double d = ra ? std::remainder(back - v, 24.0) : back - v;
    if (!(std::fabs(d) <= step + 1e-9)) fuzz::fail("the catalogue's words are another place: " + words, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool ra : {true, false}) {
        double v = NAN;
        std::string why;
        const bool ok = ra ? parse_right_ascension(text, v, why) : parse_declination(text, v, why);
        check(ra, text, ok, v, why);
        const std::vector<std::string> words = observe_io::words(text);
        for (std::size_t at = 0; at <= words.size() && at < 6; ++at) {
            double w = NAN;
            std::string wwhy;
            const std::size_t n = ra ? read_right_ascension(words, at, w, wwhy) : read_declination(words, at, w, wwhy);
            if (n > 3 || at + n > words.size()) fuzz::fail("a place took words the line does not have", text);
            check(ra, text, n > 0, w, wwhy);
        }
    }
    return 0;
}
