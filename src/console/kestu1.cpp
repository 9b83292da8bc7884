// The program's dialogue: start-up, then enquiries for ever. An enquiry asks for the start
// date and time, the interval, the count and the object, and runs the tabulation loop.
// The program ends through finish: status 0 at its normal ends, a failure status when an
// input cannot be used or the output cannot be written.
#include "console/kestu1.h"

#include <cmath>
#include <cstdio>

#include "apparent/apparent.h"
#include "common/object_numbers.h"
#include "common/output.h"
#include "common/script_file.h"
#include "common/state.h"
#include "console/console.h"
#include "horizon/horizon.h"
#include "observe/chart_file.h"
#include "observe/gate_verdict.h"
#include "observe/list_target.h"
#include "observe/night_plan.h"
#include "observe/observe.h"
#include "observe/observe_session.h"
#include "observe/pass_record.h"
#include "observe/pass_summary.h"
#include "observe/plan_file.h"
#include "time/time.h"

namespace {

// What the object prompt led to.
enum class Choice { tabulate, ask_object, new_enquiry };

// Maps a reader's result to the dialogue: 1 asks for the object again, 0 goes on to the
// tabulation, 2 (no record left) starts a new enquiry, anything else (a catalogue that cannot be opened) is an operator
// error.
Choice reader_result(int r) {
    if (r == 1) return Choice::ask_object;
    if (r == 0) return Choice::tabulate;
    if (r == 2) return Choice::new_enquiry;  // the orbit catalogue has no record left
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
    ScriptScope in_script;
    pass_record_begin(mosaic);
    for (int k = 0; k < caminicnt && k < static_cast<int>(cameraini.size()); ++k) print_template_line(cameraini[k]);
    // The script names the site it was computed for.
    emit("; site: east longitude %.4f deg, latitude %.4f deg, height %.0f m\n", tlong, glat, height);
    // A planned night reads the whole catalogue before it writes a target.
    CatalogueFiles& files = observe_session.catalogues;
    files.hold_headers = !mosaic && session.night.order != NightState::Order::list;
    files.star_catalogue_ended = false;
    set_list_slot_start(JD);
    int r = getstar(&fstar);
    if (files.hold_headers && files.star_catalogue_ended) {
        eskip = 1;  // an empty catalogue: a night of WAIT
        r = 0;
    }
    if (mosaic) {
        // The catalogue's end marker stops the program from inside the reader.
        while (r == 0 && eskip) r = getstar(&fstar);
    }
    if (r < 0) {
        files.hold_headers = false;
        // The camera lines opened the port: the script closes it, and the next pass asks for
        // the catalogue's name again.
        pass_record_close();
        emit("closecommport:\n\n");
        script_pass_without_list();
        starnam.clear();
    }
    return reader_result(r);
}

orbelem* planet_record(int n) {
    switch (n) {
    case object_mercury: return &mercury;
    case object_venus: return &venus;
    case object_mars: return &mars;
    case object_jupiter: return &jupiter;
    case object_saturn: return &saturn;
    case object_uranus: return &uranus;
    case object_neptune: return &neptune;
    case object_pluto: return &pluto;
    case object_test: return &test;
    default: return nullptr;
    }
}

// Acts on the object number just entered.
Choice choose_object() {
    // Only scripts (observing lists and mosaics) keep every pointing above the horizon.
    session.gate.ehorizon = (objnum == object_star_list || objnum == object_mosaic) ? 1 : 0;
    switch (objnum) {
    case object_quit: finish(0);
    case object_sun:
        elobject = nullptr;
        std::printf("\n                   The Sun\n");
        return Choice::tabulate;
    case object_moon:
        elobject = nullptr;
        std::printf("\n                   The Moon\n");
        return Choice::tabulate;
    case object_star_list: return star_start(false);
    case object_mosaic: return star_start(true);
    case object_orbit: elobject = &forbit; return reader_result(getorbit(&forbit));
    default:
        if (orbelem* e = planet_record(objnum)) {
            elobject = e;
            return Choice::tabulate;
        }
        std::printf("Operator error.\n");
        return Choice::new_enquiry;
    }
}

// The work of one tabulation step for an ephemeris object or the mosaic.
void object_work() {
    switch (objnum) {
    case object_sun:
        dosun();
        iter_trnsit(dosun);
        break;
    case object_moon:
        domoon();
        iter_trnsit(domoon);
        break;
    case object_mosaic:
        dostar_mosaic();
        emit("closecommport:\n\n");
        chart_pass_end();
        finish(0);
    default:  // planets, the test orbit and orbit-catalogue bodies
        doplanet();
        iter_trnsit(doplanet);
        break;
    }
}

}  // namespace

void tabulate(int count, const std::function<void()>& work) {
    if (count < 1) count = 1;
    // The mosaic writes the telescope script; the tabulations of the Sun, the Moon, the
    // planets and orbits are dialogue only.
    ScriptScope in_script(objnum == object_mosaic);
    for (int i = 0; i < count; ++i) {
        update();
        earth_step();
        work();
        emit(";\n");
        JD += djd;
    }
}

void observing_pass(int count, const std::function<int()>& read_next, const std::function<void()>& compute) {
    if (count < 1) count = 1;
    ScriptScope in_script;
    if (session.night.order != NightState::Order::list) planned_pass(count, read_next, compute);
    bool computed = false;  // a target of this pass has gone through the gate
    bool advance = false;   // the last target was accepted: the clock moves on first
    for (int i = 0; i < count; ++i) {
        if (i > 0) set_list_slot_start(advance ? JD + djd : JD);
        if (i > 0 && read_next() != 0) break;  // the catalogue can no longer be read
        if (eskip) continue;                   // a try used up, but no time
        if (advance) {
            emit(";\n");
            JD += djd;
        }
        if (advance || !computed) update();
        computed = true;
        earth_step();
        compute();
        pass_record_target(fstar);
        if (plan_file_active())
            plan_file_row(observe_session.list.target, JD, std::fabs(djd), rejectalt == 0 ? "observed" : "rejected",
                          rejectalt == 0 ? "" : gate_verdict_text(gate_verdict));
        advance = rejectalt == 0;
        check_output();
    }
    pass_summary_report();
    emit("closecommport:\n\n");
    chart_pass_end();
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
        getcount("Number of tabulations to display", &ntab);

        Choice c;
        do {
            getnum("Planet number 0-9 or 88 to read star, 99 to read orbit", &objnum, intfmt);
            c = choose_object();
        } while (c == Choice::ask_object);
        if (c == Choice::new_enquiry) continue;

        if (objnum == object_star_list)
            observing_pass(
                ntab, [] { return getstar(&fstar); }, [] { dostar(); });
        else
            tabulate(ntab, object_work);
    }
}
