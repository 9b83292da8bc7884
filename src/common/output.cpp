#include "common/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* progname = "kestu";

void warn(const char* format, ...) {
    std::fprintf(stderr, "%s: ", progname);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

namespace {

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
    // Standard output stays in error: leave without trying to flush it again.
    std::_Exit(exit_output);
}

}  // namespace

void finish(int status) {
    int error = 0;
    if (!output_written(&error)) output_failed(error);
    std::exit(status);
}

void check_output(int error) {
    if (!std::ferror(stdout)) return;
    int again = 0;
    output_written(&again);
    output_failed(error != 0 ? error : again);
}
