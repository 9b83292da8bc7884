// The run's outputs never overwrite its inputs, nor each other. Every output file (the
// script file, each chart) is checked against every input the run reads, the files it
// reads from the current folder and the catalogues named in the dialogue, and against
// the other outputs; a catalogue named in the dialogue is checked against the outputs.
//
// Two names are the same file when both exist and are one file (the same device and
// inode: a symbolic or hard link counts as what it leads to), or when they lead to the
// same place: the same folder, resolved, and the same name in it.
#pragma once

#include <string>
#include <vector>

// The outputs taken so far, each with what it is in messages, and the catalogues named in
// the dialogue, for the session.
struct OutputGuardState {
    struct Output {
        std::string what;
        std::string path;
        bool operator==(const Output&) const = default;
    };
    std::vector<Output> outputs;
    std::vector<std::string> named_inputs;
    bool operator==(const OutputGuardState&) const = default;
};
extern OutputGuardState output_guard_state;

// The files the run reads from the current folder.
extern const char* const start_inputs[];

// Whether a and b name the same file.
bool same_file(const std::string& a, const std::string& b);

// Takes an output of the run, shown in messages as what ("--script", "the chart file"),
// when it names no input and no other output; otherwise says so on standard error and
// returns false.
bool guard_output(const std::string& what, const std::string& path);

// An input named in the dialogue (a catalogue). When it is one of the run's outputs, says
// so on standard error and ends the run with status 2 before anything is overwritten.
void guard_input(const std::string& path);

// Forgets the outputs and the inputs named (a new run in the same process).
void output_guard_reset();
