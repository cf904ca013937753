#include "uProcessEnd.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <exception>

#include <unistd.h>

namespace {

// The signals that end the process and are reported. SIGKILL and SIGSTOP
// cannot be caught.
constexpr int kReported[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGTRAP};

// Set once before the handlers exist; read by them only.
char gProgram[64] = "program";
struct sigaction gFormer[65];
volatile sig_atomic_t gOrderlyEnd = 0;

void WriteAll(const char *text, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= size_t(written);
    }
}

void WriteText(const char *text)
{
    WriteAll(text, std::strlen(text)); // strlen is async-signal-safe
}

void WriteNumber(int value)
{
    char digits[16];
    int at = int(sizeof digits);
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[--at] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && at > 1);
    if (value < 0)
        digits[--at] = '-';
    WriteAll(digits + at, sizeof digits - size_t(at));
}

bool IsFault(int signal)
{
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

void ReportSignal(int signal, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    WriteText(gProgram);
    WriteText(": ended by signal ");
    WriteNumber(signal);
    WriteText(" (");
    WriteText(ProcessEndSignalName(signal));
    WriteText(")\n");
    // The former course: the handler that was there before (a sanitizer's)
    // or the default action.
    if (signal > 0 && signal < int(std::size(gFormer)))
        ::sigaction(signal, &gFormer[signal], nullptr);
    errno = savedErrno;
    // A fault raised by the processor happens again on return, now with
    // the former handler; any other signal is raised again, delivered as
    // soon as this handler returns.
    if (!(IsFault(signal) && info && info->si_code > 0))
        ::raise(signal);
}

void ReportUncaughtException()
{
    WriteText(gProgram);
    WriteText(": ended by an uncaught exception");
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &error) {
            WriteText(": ");
            WriteText(error.what());
        } catch (...) {
        }
    }
    WriteText("\n");
    std::abort();
}

void ReportExitBeforeEnd()
{
    if (gOrderlyEnd)
        return;
    WriteText(gProgram);
    WriteText(": ended by exit() before the end of its run\n");
}

} // namespace

void ReportOrderlyEnd(int exitCode)
{
    gOrderlyEnd = 1;
    WriteText(gProgram);
    WriteText(": the event loop ended with code ");
    WriteNumber(exitCode);
    WriteText("\n");
}

const char *ProcessEndSignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    case SIGTRAP: return "SIGTRAP";
    case SIGPIPE: return "SIGPIPE";
    default: return "unknown";
    }
}

void InstallProcessEndReport(const char *program)
{
    std::snprintf(gProgram, sizeof gProgram, "%s", program ? program : "program");
    std::signal(SIGPIPE, SIG_IGN);
    for (const int signal : kReported) {
        struct sigaction action = {};
        action.sa_sigaction = ReportSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, &gFormer[signal]);
    }
    std::set_terminate(ReportUncaughtException);
    static const bool registered = std::atexit(ReportExitBeforeEnd) == 0;
    (void)registered;
}
