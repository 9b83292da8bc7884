/*
 * Builds one shell command that sets the limits first and then starts the program, which inherits
 * them.
 */
#include "support/bounded_run.h"

ShellResult bounded_run(const std::string& dir, const std::string& args, const std::string& input, const char* program,
                        long file_blocks) {
    const std::string file_limit = file_blocks != 0 ? "ulimit -f " + std::to_string(file_blocks) + "; " : "";
    // ulimit -v counts kilobytes, so 1000000 is about 1000 MB. Options already in ASAN_OPTIONS are
    // kept, with the new one joined by a colon.
    return run_shell(std::string("if ldd \"") + program +
                         "\" 2>/dev/null | grep -q libasan; then "
                         "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=1000\"; "
                         "else ulimit -v 1000000; fi; " +
                         file_limit + "timeout 120 \"" + program + "\" " + args,
                     input, dir);
}
