// The script file: a second destination for the lines of the telescope script.
#include "common/script_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::FILE* script = nullptr;
std::string script_path;
int scope_depth = 0;  // > 0 while the lines printed belong to the script
int write_error = 0;  // errno of the first failed write, 0 when none failed

void note_failure() {
    if (write_error == 0) write_error = errno ? errno : EIO;
}

void close_at_exit() {
    if (!script_file_close()) {
        std::fflush(stdout);
        std::_Exit(1);
    }
}

}  // namespace

bool script_file_open(const std::string& path, std::string& error) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = std::strerror(errno ? errno : ENOENT);
        return false;
    }
    script = f;
    script_path = path;
    write_error = 0;
    static bool registered = false;
    if (!registered) {
        std::atexit(close_at_exit);
        registered = true;
    }
    return true;
}

bool script_file_active() { return script != nullptr; }

int emit(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::va_list copy;
    va_copy(copy, args);
    const int n = std::vprintf(fmt, args);
    va_end(args);
    if (script && scope_depth > 0) {
        errno = 0;
        if (std::vfprintf(script, fmt, copy) < 0) note_failure();
    }
    va_end(copy);
    return n;
}

void emit_script_only(const char* text) {
    if (script && scope_depth > 0) {
        errno = 0;
        if (std::fputs(text, script) < 0) note_failure();
    }
}

ScriptScope::ScriptScope(bool active) : active_(active) {
    if (active_) ++scope_depth;
}
ScriptScope::~ScriptScope() {
    if (active_) --scope_depth;
}

DialogueOnly::DialogueOnly() : saved_(scope_depth) { scope_depth = 0; }
DialogueOnly::~DialogueOnly() { scope_depth = saved_; }

bool script_file_close() {
    if (!script) return true;
    std::FILE* f = script;
    script = nullptr;
    errno = 0;
    if (std::fflush(f) != 0 || std::ferror(f)) note_failure();
    errno = 0;
    if (std::fclose(f) != 0) note_failure();
    if (write_error != 0) {
        std::fprintf(stderr, "kestu: the script file %s was not written completely: %s\n",
                     script_path.c_str(), std::strerror(write_error));
        return false;
    }
    return true;
}
