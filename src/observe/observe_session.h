// What the observing module keeps from one call to the next during a session: the reply
// reader of the dialogue, the open catalogues, the mosaic's tile, the caches of the
// whole-slot check, the chart files and the horizon profile. A new session assigns the
// defaults (which closes the catalogue files); the chart files' own streams belong to the
// run's output files (common/whole_file.h), which the session's reset gives up.
#pragma once

#include <cstdio>
#include <string>

#include "horizon/horizon_profile.h"
#include "observe/catalogue_files.h"
#include "observe/list_target.h"
#include "observe/slot_caches.h"
#include "observe/textline.h"

class WholeFile;

// The mosaic tile being written (observe/mosaic.cpp): the centre's name and the tile's
// number within the mosaic, from 1.
struct MosaicTile {
    std::string name;
    long long number = 0;
    bool operator==(const MosaicTile&) const = default;
};

// The night charts of the run (observe/chart_file.cpp).
struct ChartFiles {
    std::string base_path;            // the name given on the command line
    WholeFile* first_file = nullptr;  // prepared at the start, written by the first pass
    int passes = 0;                   // charts written or attempted
    bool failed = false;
    bool operator==(const ChartFiles&) const = default;
};

// The observing list's current record and the start of its next slot.
struct ListCursor {
    ListTarget target;
    bool slot_set = false;
    double slot_jd = 0.0;  // entered time scale
    bool operator==(const ListCursor&) const = default;
};

struct ObserveSession {
    observe_io::ReplyReader replies{stdin};  // the answers to the prompts
    CatalogueFiles catalogues;
    MosaicTile tile;
    SlotCaches slots;
    ChartFiles charts;
    ListCursor list;
    // The observer's measured horizon for the pass (observe/horizon_file.h); no points
    // when there is none.
    HorizonProfile horizon_profile;
    bool operator==(const ObserveSession&) const = default;
};

extern ObserveSession observe_session;
