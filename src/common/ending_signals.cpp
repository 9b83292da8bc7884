#include "common/ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include "common/whole_file.h"

namespace {

volatile sig_atomic_t broken_pipe = 0;

// Only what is safe in a handler: unlink the temporary files, then end the program by
// the signal itself with its default action.
extern "C" void end_by_signal(int sig) {
    whole_files_remove_temporaries();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    // cppcheck-suppress unreachableCode ; kept in case the default action returns after all
    _exit(128 + sig);  // not reached: the signal's default action ends the program
}

extern "C" void note_broken_pipe(int) { broken_pipe = 1; }

void handle(int sig, void (*handler)(int), bool keep_ignored) {
    struct sigaction action {
    }, old{};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (keep_ignored && sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    sigaction(sig, &action, nullptr);
}

}  // namespace

void install_signal_handlers() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) handle(sig, end_by_signal, true);
    handle(SIGPIPE, note_broken_pipe, false);
    handle(SIGXFSZ, SIG_IGN, false);
}

bool broken_pipe_signalled() { return broken_pipe != 0; }

void broken_pipe_accounted() { broken_pipe = 0; }
