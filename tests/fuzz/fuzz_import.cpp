// Fuzz target: kestu-import's reader of target lists. Every line it writes is a record of
// the star catalogue: eleven words, the first not the end-of-catalogue mark, the place
// and magnitude numbers, the place within its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "import/target_list.h"
#include "observe/sexagesimal.h"
#include "observe/textline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TargetList list;
    const bool ok = read_target_list(text, list);
    if (ok != list.problems.empty()) fuzz::fail("the result and the problems disagree", text);
    for (const TargetListProblem& p : list.problems)
        if (p.line < 1 || p.why.empty()) fuzz::fail("a problem names no line", p.why);
    for (const std::string& line : list.lines) {
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos ||
            line.find('\0') != std::string::npos)
            fuzz::fail("a catalogue line holds a line end or a NUL", line);
        const std::vector<std::string> w = observe_io::words(line);
        if (w.size() != 11) fuzz::fail("a catalogue line without eleven words", line);
        if (w[0][0] == '-') fuzz::fail("a catalogue line that ends the catalogue", line);
        double v;
        for (int k : {3, 4, 5, 6, 7, 8, 10})
            if (!observe_io::to_double(w[static_cast<std::size_t>(k)], v))
                fuzz::fail("a number word that is none", line);
        double ra = NAN, dec = NAN;
        std::string why;
        if (!parse_right_ascension(w[3] + " " + w[4] + " " + w[5], ra, why) ||
            !parse_declination(w[6] + " " + w[7] + " " + w[8], dec, why))
            fuzz::fail("a catalogue place that cannot be read back: " + why, line);
    }
    return 0;
}
