// The mosaic: a rectangular grid of pointings around one catalogue star. Columns run
// from the largest right-ascension offset to the smallest (east to west), and within a
// column the tiles run from south to north. The right-ascension step is added to the
// right ascension itself, so on the sky the columns stand mosaic_ra * cos(dec) apart.
// Every tile has a slot of its own: the first starts at the mosaic's start, and the clock
// moves on by one interval after each accepted tile (a rejected tile holds it, as a
// rejected target does in a list). Each tile goes through the observing gate for its
// whole slot; an accepted tile's lines begin with its date lines and its own file name,
// NAME-k for the k-th tile written.
#include <cstdio>
#include <string>

#include "apparent/apparent.h"
#include "common/output.h"
#include "common/script_file.h"
#include "common/state.h"
#include "observe/gate.h"
#include "observe/observe.h"
#include "observe/observe_session.h"
#include "observe/pass_record.h"
#include "time/time.h"

namespace {

MosaicTile& tile() { return observe_session.tile; }

void tile_header() {
    update();
    emit("setfilename:%s-%lld\n", tile().name.c_str(), tile().number);
}

}  // namespace

int rstar1(catstar* record) {
    ScriptScope in_script;
    emit("; ranum= %d, decnum=%d, ra = %lf, dec = %lf\n", mosaic_ranum, mosaic_decnum, record->ra_rad, record->dec_rad);
    pass_record_centre(*record);
    const double ra0 = record->ra_rad;
    const double dec0 = record->dec_rad;
    tile().name = record->objname;
    tile().number = 0;
    gate_accept_hook = tile_header;
    bool advance = false;  // the last tile was accepted: the clock moves on first
    // The counters are wide so that twice the largest grid half-width cannot overflow.
    const long long ranum = mosaic_ranum, decnum = mosaic_decnum;
    for (long long i = 2 * ranum; i >= 0; --i) {
        record->ra_rad = ra0 + static_cast<double>(i - ranum) * mosaic_ra;
        for (long long j = 0; j <= 2 * decnum; ++j) {
            record->dec_rad = dec0 + static_cast<double>(j - decnum) * mosaic_dec;
            if (advance) {
                emit(";\n");
                JD += djd;
                time_scales(JD, &TDT, &UT);
                earth_step();
            }
            emit(";        i= %lld j = %lld ra = %lf, dec = %lf\n", i, j, record->ra_rad, record->dec_rad);
            ++tile().number;
            rstar(record);
            pass_record_target(*record);
            advance = rejectalt == 0;
            check_output();
        }
    }
    gate_accept_hook = nullptr;
    return 0;
}

int dostar_mosaic() {
    rstar1(static_cast<catstar*>(elobject));
    return 0;
}
