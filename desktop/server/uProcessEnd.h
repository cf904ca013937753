#pragma once
// How the process may end, set once at start-up before any thread or
// connection exists:
//
// - SIGPIPE is ignored. The request layer asks libcurl to leave the
//   signals alone (threads and time-outs), and a write to a connection
//   the server has just closed then raises SIGPIPE, whose default action
//   ends the process without a word; ignored, the write fails with EPIPE
//   and the request ends as a transport error.
// - A fatal signal (a fault, an abort, a termination asked from outside)
//   first leaves one line on the standard error, the program's log:
//   "<program>: ended by signal <number> (<name>)", written with
//   async-signal-safe calls only; then the signal takes its former course
//   (a sanitizer's report, a core dump, the default end).
// - An exception that nothing caught leaves "<program>: ended by an
//   uncaught exception: <what>" before the process aborts.
// - exit() called anywhere before ReportOrderlyEnd leaves "<program>:
//   ended by exit() before the end of its run".

// program names the process in the line ("CalvorDesktop"); it is copied.
void InstallProcessEndReport(const char *program);

// The run ends as the program means it to: one line with the event loop's
// exit code, and exit() is expected from now on.
void ReportOrderlyEnd(int exitCode);

// The name the report's line gives a signal ("SIGSEGV"; "unknown").
const char *ProcessEndSignalName(int signal);
