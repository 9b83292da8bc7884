// An output file of the run (the script file, a chart) that appears whole or not at all.
//
// While the run writes it, its bytes go to a temporary file in the same folder: a new
// name beginning with a dot, created exclusively, with the mode any new file gets under
// the umask. At the run's end the temporary file is renamed onto the file's name in one
// step, so that a reader (the telescope program) finds either the old file or the whole
// new one, never a part. A file given up (a failed write, a run that fails, a signal
// that ends it) has its temporary file removed; the old file stays as it was.
//
// A name that is a device, a FIFO or a socket (a terminal, a pipe to another program,
// /dev/null) is written in place, as there is nothing to rename; nothing is removed
// then either. A symbolic link to anything else (or to nothing) is refused: renaming
// onto it would lose the link, and writing through it would replace what it points at.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class WholeFile {
public:
    // Prepares the file name for writing. On failure returns null and sets error to the
    // reason; refused is set when the name itself is refused (a symbolic link), not a
    // failure of the system. The object belongs to the run: it lives until discard() or
    // whole_files_finish().
    static WholeFile* create(const std::string& name, std::string& error, bool& refused);

    std::FILE* stream() const { return stream_; }
    const std::string& name() const { return name_; }
    // Whether the file is written in place (a device, a FIFO, a socket).
    bool in_place() const { return temporary_.empty(); }

    // Flushes and closes the stream; the file waits for the run's end. Returns false
    // when a write failed, with its errno in error (EIO when none was kept).
    bool close(int& error);

    // Gives the file up: closes the stream and removes the temporary file, leaving the
    // name as it was. The object is deleted.
    void discard();

    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

private:
    WholeFile() = default;
    ~WholeFile() = default;
    friend bool whole_files_finish(bool land);
    friend void whole_files_discard();

    std::string name_;
    std::string temporary_;  // empty when written in place
    std::FILE* stream_ = nullptr;
    int write_error_ = 0;     // errno of a failed close, 0 when none
    void* listed_ = nullptr;  // its entry in the list the signal handler reads
};

// The files of the session in the order of their creation, and the count of temporary
// names made (mixed into the next one). The files are given up by whole_files_discard
// before the defaults are assigned. The temporary files the signal handler removes stay
// in a list of their own, which only a handler-safe form can hold.
struct WholeFileList {
    std::vector<WholeFile*> files;
    std::uint64_t names_made = 0;
    bool operator==(const WholeFileList&) const = default;
};
extern WholeFileList whole_file_list;

// The run's end: when land is true every file not given up is closed and renamed into
// place, in the order of creation; otherwise every one is given up. Returns false when a
// file could not be closed or put in place (said on standard error; that file's old
// version stays).
bool whole_files_finish(bool land);

// Gives up every file of the run (a failed run, or a new run in the same process).
void whole_files_discard();

// Removes every temporary file of the run at once and nothing else: the only work a
// signal handler does before the signal ends the program (async-signal-safe).
void whole_files_remove_temporaries();
