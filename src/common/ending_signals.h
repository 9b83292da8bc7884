// The signals that end a run, and those that only report a failed write.
//
// SIGTERM, SIGINT, SIGHUP and SIGQUIT end the program as they always would (the status a
// shell shows is that of the signal), but first the temporary files of the run's output
// files are removed, so that an old script stays as it was and no part of a new one is
// left behind. A signal that the program was started with ignored stays ignored.
//
// SIGPIPE and SIGXFSZ do not end it: the write that raised them fails (EPIPE, EFBIG) and
// is reported as any failed write is. A SIGPIPE also counts as standard output lost,
// even when no write has failed yet (one sent by another program): check_output ends the
// run then, as for any output that cannot be written.
#pragma once

// Installs the handlers; before the first output file is created.
void install_signal_handlers();

// Whether a SIGPIPE has arrived that no failed write to an output file accounts for.
bool broken_pipe_signalled();

// A write to an output file (a FIFO) has failed with EPIPE: the SIGPIPE it raised is that
// file's failure, reported as such, and not standard output lost.
void broken_pipe_accounted();
