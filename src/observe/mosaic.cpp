// The mosaic: a rectangular grid of pointings around one catalogue star. Columns run
// from the largest right-ascension offset to the smallest (east to west), and within a
// column the tiles run from south to north. The right-ascension step is added to the
// right ascension itself, so on the sky the columns stand mosaic_ra * cos(dec) apart.
// Every tile is reduced at the same instant and goes through the observing gate.
#include <cstdio>

#include "common/routines.h"
#include "common/script_file.h"
#include "common/state.h"
#include "observe/pass_record.h"

int rstar1(catstar* record) {
    ScriptScope in_script;
    emit("; ranum= %d, decnum=%d, ra = %lf, dec = %lf\n", mosaic_ranum, mosaic_decnum, record->ra_rad,
                record->dec_rad);
    pass_record_centre(*record);
    const double ra0 = record->ra_rad;
    const double dec0 = record->dec_rad;
    // The counters are wide so that twice the largest grid half-width cannot overflow.
    const long long ranum = mosaic_ranum, decnum = mosaic_decnum;
    for (long long i = 2 * ranum; i >= 0; --i) {
        record->ra_rad = ra0 + static_cast<double>(i - ranum) * mosaic_ra;
        for (long long j = 0; j <= 2 * decnum; ++j) {
            record->dec_rad = dec0 + static_cast<double>(j - decnum) * mosaic_dec;
            emit(";        i= %lld j = %lld ra = %lf, dec = %lf\n", i, j, record->ra_rad, record->dec_rad);
            rstar(record);
            pass_record_target(*record);
        }
    }
    return 0;
}

int dostar_mosaic() {
    rstar1(static_cast<catstar*>(elobject));
    return 0;
}
