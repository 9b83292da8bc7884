// The catalogue files a session has open (observe/catalog.cpp): one entry per name, the
// stream standing just after the last record read from it, and the two flags of the
// catalogue dialogue. Assigning the defaults closes every file.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "orbits/mpc_elements.h"

// What identifies a file and its content, so that a catalogue read before is known again.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};
    bool operator==(const FileId& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

struct OpenCatalogue {
    OwnedFile f;
    FileId id;
    bool regular = true;  // a regular file, which can be read again from its start
    int record = 0;       // number of the last record read; f stands just after it
    int line = 0;         // number of the last line read
    MpcorbHeader header;  // an orbit catalogue's lines so far: MPCORB.DAT's header is no record
    bool operator==(const OpenCatalogue&) const = default;
};

struct CatalogueFiles {
    std::map<std::string, OpenCatalogue> open;
    // Set while the cursor stands behind a prompt, so that a command printed next begins
    // a line of its own.
    bool prompt_open = false;
    // Set when the orbit catalogue has no record left for the last call.
    bool orbit_catalogue_ended = false;
    // A planned pass reads the whole star catalogue first: while hold_headers is set, the
    // header block of a record that passes the filters is kept in held_header instead of
    // being written, and the catalogue's end returns from the reader (star_catalogue_ended)
    // instead of ending the pass.
    bool hold_headers = false;
    std::string held_header;
    bool star_catalogue_ended = false;
    bool operator==(const CatalogueFiles&) const = default;
};
