// Shared helpers of the observing-list tests: running code inside a scratch directory
// (the configuration files are read from the current directory), putting the observing
// state back to its start-of-run values, and feeding replies to the prompts.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "common/state.h"
#include "console/console.h"
#include "support/test_support.h"

// Makes dir the current directory for the lifetime of the object.
class InDir {
public:
    explicit InDir(const std::string& dir) {
        char buf[4096];
        if (!getcwd(buf, sizeof buf)) throw std::runtime_error("getcwd");
        saved_ = buf;
        if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir " + dir);
    }
    ~InDir() { (void)chdir(saved_.c_str()); }
    InDir(const InDir&) = delete;
    InDir& operator=(const InDir&) = delete;

private:
    std::string saved_;
};

// The observing configuration and catalogue state as at the start of a run.
inline void reset_observing_state() { reset_module_state(); }

// Runs fn with standard input reading the given text.
inline void with_stdin(const std::string& text, const std::function<void()>& fn) {
    std::string path = make_temp_dir("stdin") + "/replies.txt";
    write_file(path, text);
    int saved = dup(fileno(stdin));
    // freopen drops whatever the stream held before.
    if (!std::freopen(path.c_str(), "r", stdin)) throw std::runtime_error("freopen stdin");
    fn();
    // A seek drops what the stream still holds of the replies, before the saved
    // descriptor comes back under it.
    std::fseek(stdin, 0, SEEK_END);
    dup2(saved, fileno(stdin));
    close(saved);
    clearerr(stdin);
}
