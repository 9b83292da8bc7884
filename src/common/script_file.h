// The telescope script as a file of its own (kestu --script FILE).
//
// Standard output carries the dialogue and the script together, as it always has. The
// lines that belong to the script (camera and exposure lines, header blocks, step
// separators, date comments, the gate's comments and pointing commands, closecommport:)
// are written through emit() inside a ScriptScope; emit() writes them to standard output
// and, when a script file is open, to that file too. Everything else (prompts, banners,
// echoes, rise and set reports) is written to standard output only.
//
// The file is written whole or not at all (see whole_file.h): it takes the place of FILE
// when the run ends normally, and only when an observing pass was made (one that closed
// the port); a run without one, a run that fails and a run ended by a signal leave FILE
// as it was. A script that lands always ends with closecommport:, which closes a later
// pass left open when the run ended (its catalogue gone, or standard input ending at its
// prompt after the camera lines).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class WholeFile;

// The script file of the session. The file itself belongs to the run's output files
// (whole_file.h); this holds what the lines written to it have shown.
struct ScriptFileState {
    WholeFile* script = nullptr;
    int scope_depth = 0;  // > 0 while the lines printed belong to the script
    int write_error = 0;  // errno of the first failed write, 0 when none failed
    // The script's last lines, to tell whether it ends with closecommport: (their first
    // bytes and their lengths): the line being written, and the last whole line that is
    // not blank.
    struct LineEnd {
        std::string start;
        std::size_t length = 0;
        bool operator==(const LineEnd&) const = default;
    };
    LineEnd open_line, last_line;
    int passes_closed = 0;  // closecommport: lines in the script
    bool operator==(const ScriptFileState&) const = default;
};
extern ScriptFileState script_file_state;

// Prepares the script file (nothing is written to FILE before the run's end). On failure
// returns false and sets error; refused is set when the name itself is refused.
bool script_file_open(const std::string& path, std::string& error, bool& refused);

// Whether a script file is open.
bool script_file_active();

// The pass just closed made no observing list (its catalogue could not be opened): its
// closecommport: does not count as a pass made.
void script_pass_without_list();

// printf to standard output; inside a ScriptScope also to the script file.
int emit(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Text for the script file only (inside a ScriptScope); standard output is untouched.
void emit_script_only(const char* text);

// While an active one of these lives, what emit() prints belongs to the script.
class ScriptScope {
public:
    explicit ScriptScope(bool active = true);
    ~ScriptScope();
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;

private:
    bool active_;
};

// While one of these lives, emit() writes to standard output only, even inside a
// ScriptScope (reports that are part of the dialogue, such as rise and set times).
class DialogueOnly {
public:
    DialogueOnly();
    ~DialogueOnly();
    DialogueOnly(const DialogueOnly&) = delete;
    DialogueOnly& operator=(const DialogueOnly&) = delete;

private:
    int saved_;
};

// While one of these lives, what emit() prints is held back instead of written: a trial
// whose lines are kept only if it succeeds. replay() writes them as emit() would have
// (the script lines to the script file too); dropping the capture forgets them.
class EmitCapture {
public:
    EmitCapture();
    ~EmitCapture();
    EmitCapture(const EmitCapture&) = delete;
    EmitCapture& operator=(const EmitCapture&) = delete;
    // Ends the capture and writes what it held.
    void replay();

private:
    struct Piece {
        std::string text;
        bool script;
    };
    std::vector<Piece> pieces_;
    EmitCapture* outer_;
    bool live_ = true;
    friend int emit(const char* fmt, ...);
};

// Finishes the script file at the run's end (the program's finish does it): with status
// 0 closes a pass left open and closes the file, which then waits to be put in place; a
// file without a closed pass, or any other status, gives it up. Returns status, or 1 when
// a write to the file failed (said on standard error; the file is given up).
int script_file_finish(int status);

// Forgets the script file, giving it up (a new run in the same process).
void script_file_reset();
