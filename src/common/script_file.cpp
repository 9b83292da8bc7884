// The script file: a second destination for the lines of the telescope script.
#include "common/script_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/ending_signals.h"
#include "common/output.h"
#include "common/whole_file.h"

ScriptFileState script_file_state;

namespace {

// Kept outside ScriptFileState, so script_file_reset does not end a capture.
EmitCapture* capturing = nullptr;  // the innermost live capture

using LineEnd = ScriptFileState::LineEnd;
ScriptFileState& st() { return script_file_state; }

// The whole line must match: with a trailing blank the length is 15 and it does not count.
bool is_close(const LineEnd& line) { return line.length == 14 && line.start == "closecommport:"; }

// Must run straight after the failed write, while errno is still its own. EIO stands in for an
// errno of 0, since 0 in write_error means no failure.
void note_failure() {
    if (errno == EPIPE) broken_pipe_accounted();
    if (st().write_error == 0) st().write_error = errno ? errno : EIO;
}

// The state outlives the call, so a line may come in pieces: "closecomm" and then "port:\n" count
// as one closed pass. Blank lines leave last_line alone.
void follow_lines(const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == '\n') {
            if (is_close(st().open_line)) ++st().passes_closed;
            if (st().open_line.length > 0) st().last_line = st().open_line;
            st().open_line = LineEnd{};
        } else {
            // 32 bytes are enough to recognise the 14 of closecommport: and keep long lines from
            // being stored.
            if (st().open_line.start.size() < 32) st().open_line.start += text[i];
            ++st().open_line.length;
        }
    }
}

void to_script(const char* text, std::size_t n) {
    if (n == 0) return;
    errno = 0;
    if (std::fwrite(text, 1, n, st().script->stream()) != n) note_failure();
    follow_lines(text, n);
}

// Whether the script's last line that is not blank is closecommport:.
bool ends_closed() { return is_close(st().open_line.length > 0 ? st().open_line : st().last_line); }

}  // namespace

bool script_file_open(const std::string& path, std::string& error, bool& refused) {
    // Any earlier script file is given up first, even if creating the new one then fails.
    script_file_reset();
    WholeFile* f = WholeFile::create(path, error, refused);
    if (!f) return false;
    st().script = f;
    at_finish(script_file_finish);
    return true;
}

bool script_file_active() { return st().script != nullptr; }

void script_pass_without_list() {
    if (st().passes_closed > 0) --st().passes_closed;
}

int emit(const char* fmt, ...) {
    char small[1024];
    std::va_list args;
    va_start(args, fmt);
    std::va_list copy;
    // The first vsnprintf uses up args, so a second formatting needs its own copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    std::string large;
    const char* text = small;
    // A text of 1023 bytes still fits beside its NUL; from 1024 on it is formatted again at full
    // size.
    if (n >= static_cast<int>(sizeof small)) {
        large.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(large.data(), large.size(), fmt, copy);
        text = large.data();
    }
    va_end(copy);
    if (n < 0) return n;
    const std::size_t len = static_cast<std::size_t>(n);
    if (capturing) {
        // The script mark is taken now, because the scope may have ended by the time of replay.
        capturing->pieces_.push_back({std::string(text, len), st().script && st().scope_depth > 0});
        return n;
    }
    errno = 0;
    const bool wrote = std::fwrite(text, 1, len, stdout) == len;
    // Saved before to_script, which sets errno to 0.
    const int write_errno = wrote ? 0 : errno;
    // Comes before the check below: an EPIPE on the script file clears the SIGPIPE flag, which
    // would otherwise be taken for lost standard output.
    if (st().script && st().scope_depth > 0) to_script(text, len);
    // Every script line is a point where lost output is noticed, even in a long
    // tabulation without prompts.
    if (std::ferror(stdout) || broken_pipe_signalled()) check_output(write_errno);
    return wrote ? n : -1;
}

void emit_script_only(const char* text) {
    if (st().script && st().scope_depth > 0) to_script(text, std::strlen(text));
}

ScriptScope::ScriptScope(bool active) : active_(active) {
    if (active_) ++st().scope_depth;
}
ScriptScope::~ScriptScope() {
    if (active_) --st().scope_depth;
}

// The depth is set to 0 rather than lowered, to silence any nesting; a ScriptScope opened inside
// raises it to 1 and writes to the script again.
DialogueOnly::DialogueOnly() : saved_(st().scope_depth) { st().scope_depth = 0; }
DialogueOnly::~DialogueOnly() { st().scope_depth = saved_; }

EmitCapture::EmitCapture() : outer_(capturing) { capturing = this; }

EmitCapture::~EmitCapture() {
    // After replay the outer capture is already back in place.
    if (live_) capturing = outer_;
}

void EmitCapture::replay() {
    if (!live_) return;
    // Both are set before printing, so that emit does not append to pieces_ during the loop; the
    // text goes to the outer capture if there is one.
    live_ = false;
    capturing = outer_;
    for (const Piece& p : pieces_) {
        if (p.script) {
            ++st().scope_depth;
            // The text is already formatted, so a percent sign in it must not be read as a format.
            emit("%s", p.text.c_str());
            --st().scope_depth;
        } else {
            const DialogueOnly dialogue;
            emit("%s", p.text.c_str());
        }
    }
    pieces_.clear();
}

int script_file_finish(int status) {
    if (!st().script) return status;
    WholeFile* f = st().script;
    // Cleared first, so a second call just returns its status.
    st().script = nullptr;
    // No pass was closed: no observing list was made (a catalogue that could not be found,
    // standard input ending at its prompt), whatever the camera lines sent before.
    if (status != 0 || st().passes_closed == 0) {
        f->discard();
        return status;
    }
    if (!ends_closed()) {
        // The run ended inside a pass: the telescope program is not left with its port open.
        const char* close = st().open_line.length > 0 ? "\nclosecommport:\n\n" : "closecommport:\n\n";
        // to_script writes through st().script, so the file is put back for this one write.
        st().script = f;
        to_script(close, std::strlen(close));
        st().script = nullptr;
    }
    int error = 0;
    // An error noted during the run is kept in preference to the one from closing.
    if (!f->close(error) && st().write_error == 0) st().write_error = error;
    if (st().write_error != 0) {
        warn("the script file %s was not written completely: %s", f->name().c_str(), std::strerror(st().write_error));
        f->discard();
        return status == 0 ? exit_input : status;
    }
    return status;
}

void script_file_reset() {
    // Discarded before the state is replaced, which drops the pointer to the file.
    if (st().script) st().script->discard();
    st() = ScriptFileState{};
}
