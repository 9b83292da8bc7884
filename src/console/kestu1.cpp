// The program's dialogue: start-up, then enquiries for ever. An enquiry asks for the start
// date and time, the interval, the count and the object, and runs the tabulation loop.
// The program ends only through exit with status 0.
#include "console/kestu1.h"

#include <cstdio>
#include <cstdlib>

#include "common/routines.h"
#include "common/state.h"

namespace {

// What the object prompt led to.
enum class Choice { tabulate, ask_object, new_enquiry };

// Maps a reader's result to the dialogue: 1 asks for the object again, 0 goes on to the
// tabulation, anything else (a catalogue that cannot be opened) is an operator error.
Choice reader_result(int r) {
    if (r == 1) return Choice::ask_object;
    if (r == 0) return Choice::tabulate;
    std::printf("Operator error.\n");
    return Choice::new_enquiry;
}

// Observing configuration, separator, camera lines and the first record of the star
// catalogue; for the mosaic the centre is the first record that passes the filters.
Choice star_start(bool mosaic) {
    if (mosaic)
        kinit_mosaic();
    else
        kinit1();
    elobject = &fstar;
    std::printf("\n\n=============================\n\n");
    for (int k = 0; k < caminicnt && k < static_cast<int>(cameraini.size()); ++k)
        std::printf("%s", cameraini[k].c_str());
    int r = getstar(&fstar);
    if (mosaic) {
        // The catalogue's end marker stops the program from inside the reader.
        while (r == 0 && eskip) r = getstar(&fstar);
    }
    return reader_result(r);
}

orbelem* planet_record(int n) {
    switch (n) {
    case 1: return &mercury;
    case 2: return &venus;
    case 4: return &mars;
    case 5: return &jupiter;
    case 6: return &saturn;
    case 7: return &uranus;
    case 8: return &neptune;
    case 9: return &pluto;
    case 10: return &test;
    default: return nullptr;
    }
}

// Acts on the object number just entered.
Choice choose_object() {
    switch (objnum) {
    case -1:
        std::exit(0);
    case 0:
        elobject = nullptr;
        std::printf("\n                   The Sun\n");
        return Choice::tabulate;
    case 3:
        elobject = nullptr;
        std::printf("\n                   The Moon\n");
        return Choice::tabulate;
    case 88:
        return star_start(false);
    case 111:
        return star_start(true);
    case 99:
        elobject = &forbit;
        return reader_result(getorbit(&forbit));
    default:
        if (orbelem* e = planet_record(objnum)) {
            elobject = e;
            return Choice::tabulate;
        }
        std::printf("Operator error.\n");
        return Choice::new_enquiry;
    }
}

// The work of one tabulation step for the chosen object.
void object_work() {
    switch (objnum) {
    case 0:
        dosun();
        iter_trnsit(dosun);
        break;
    case 3:
        domoon();
        iter_trnsit(domoon);
        break;
    case 88:
        if (!eskip) dostar();
        getstar(static_cast<catstar*>(elobject));  // read ahead; its result is not used here
        break;
    case 111:
        dostar_mosaic();
        std::printf("closecommport:\n\n");
        std::exit(0);
    default:  // planets, the test orbit and orbit-catalogue bodies
        doplanet();
        iter_trnsit(doplanet);
        break;
    }
}

}  // namespace

void tabulate(int count, const std::function<void()>& work) {
    if (count < 1) count = 1;
    for (int i = 0; i < count; ++i) {
        if (!eskip && !rejectalt) update();
        earth_step();
        work();
        if (!eskip && !rejectalt) {
            std::printf(";\n");
            JD += djd;
        }
    }
}

[[noreturn]] void kestu_main() {
    kinit();
    for (;;) {
        std::printf("Enter starting date of tabulation\n");
        JD = zgetdate();
        JD += gethms();
        update();
        std::printf("Julian day %.7f\n", JD);
        getnum("Enter interval between tabulations in days", &djd, dblfmt);
        getnum("Number of tabulations to display", &ntab, intfmt);
        if (ntab <= 0) ntab = 1;

        Choice c;
        do {
            getnum("Planet number 0-9 or 88 to read star, 99 to read orbit", &objnum, intfmt);
            c = choose_object();
        } while (c == Choice::ask_object);
        if (c == Choice::new_enquiry) continue;

        tabulate(ntab, object_work);
    }
}
