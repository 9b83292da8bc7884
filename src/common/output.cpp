#include "common/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/ending_signals.h"
#include "common/whole_file.h"

const char* progname = "kestu";

FinishHooks finish_hooks;

void warn(const char* format, ...) {
    std::fprintf(stderr, "%s: ", progname);
    va_list args;
    va_start(args, format);
    // va_start above sets it; the analyzer loses that when it follows a call into here.
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

namespace {

std::vector<int (*)(int)>& hooks() { return finish_hooks.hooks; }

// Flushes standard output; false when this or any earlier write to it failed.
bool output_written(int* error) {
    // A write that failed earlier is tried once more, to learn why it failed.
    const bool failed_before = std::ferror(stdout) != 0;
    std::clearerr(stdout);
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    *error = errno;
    return flushed && !failed_before && !std::ferror(stdout);
}

[[noreturn]] void output_failed(int error) {
    if (error != 0)
        warn("cannot write standard output: %s", std::strerror(error));
    else
        warn("cannot write standard output");
    std::fflush(stderr);
    // The script is incomplete: no output file of the run takes the place of an old one.
    whole_files_discard();
    // Standard output stays in error: main leaves without trying to flush it again.
    throw SessionEnd{exit_output, true};
}

}  // namespace

void at_finish(int (*hook)(int status)) {
    for (auto h : hooks())
        if (h == hook) return;
    hooks().push_back(hook);
}

void finish(int status) {
    int error = 0;
    if (!output_written(&error)) output_failed(error);
    if (broken_pipe_signalled()) output_failed(EPIPE);
    int end = status;
    // Taken out first: a hook that ends the run itself does not come back here.
    const std::vector<int (*)(int)> run = hooks();
    hooks().clear();
    for (auto hook : run) end = hook(end);
    // Only a run that ended normally puts its files in place; a file of its own that
    // failed (said by its hook) is given up alone.
    if (!whole_files_finish(status == 0) && end == 0) end = exit_input;
    throw SessionEnd{end, false};
}

int session_status(const SessionEnd& end) {
    if (end.stdout_lost) std::_Exit(end.status);
    return end.status;
}

void check_output(int error) {
    if (std::ferror(stdout)) {
        int again = 0;
        output_written(&again);
        if (error == 0) error = again;
        // The write that failed may be long past; a SIGPIPE still tells why.
        if (error == 0 && broken_pipe_signalled()) error = EPIPE;
        output_failed(error);
    }
    if (broken_pipe_signalled()) output_failed(EPIPE);
}
