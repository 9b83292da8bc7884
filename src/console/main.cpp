// Entry of the console program kestu.
#include "common/ending_signals.h"
#include "common/output.h"
#include "common/std_streams.h"
#include "console/arguments.h"
#include "console/console.h"

int main(int argc, char** argv) {
    // Before any file is opened: a closed standard stream must not lend its number to one.
    if (!open_standard_streams()) return exit_output;
    int status = handle_arguments(argc, argv);
    if (status >= 0) return status;
    install_signal_handlers();
    status = open_outputs();
    if (status >= 0) return status;
    try {
        kestu_main();
    } catch (const SessionEnd& end) {
        return session_status(end);
    }
}
