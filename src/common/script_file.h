// The telescope script as a file of its own (kestu --script FILE).
//
// Standard output carries the dialogue and the script together, as it always has. The
// lines that belong to the script (camera and exposure lines, header blocks, step
// separators, date comments, the gate's comments and pointing commands, closecommport:)
// are written through emit() inside a ScriptScope; emit() writes them to standard output
// and, when a script file is open, to that file too. Everything else (prompts, banners,
// echoes, rise and set reports) is written to standard output only.
#pragma once

#include <string>

// Opens (truncates) the script file. On failure returns false and sets error.
bool script_file_open(const std::string& path, std::string& error);

// Whether a script file is open.
bool script_file_active();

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

// Flushes and closes the script file. Returns true when every byte reached the file
// (or no file was open); otherwise reports on standard error and returns false. Runs
// by itself at exit; a failure there ends the program with status 1.
bool script_file_close();
