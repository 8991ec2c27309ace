#pragma once
// The crash reporter of the suite's programs: fatal signals of the process are caught, a
// plain-text crash log is written into a folder of this user, and the process ends with the
// signal (never with a success status). The log holds what this system gives in place of a
// memory dump: the signal, the faulting address, a backtrace and the mapped modules. The
// report goes nowhere else.

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// The text of an exception code ("an Access Violation"); "an Unknown exception type" for a
// code the table does not list.
const char* exceptionCodeText(uint32_t code);
// The exception code that stands for a signal and its si_code.
uint32_t signalExceptionCode(int signal, int code);

// Where crash logs go: $XDG_STATE_HOME/Tessarine/crash (default ~/.local/state/...), made
// with mode 0700 when missing.
std::filesystem::path crashReportFolder();

// Installs the handlers of SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT for the program named.
void installCrashReporter(const char* programName);

// Writes a crash report now. signal 0 with a code is a fatal error a host detected itself.
// Answers the log file written, or an empty path when nothing was written (the report was
// already made in this process, or the file could not be created).
std::filesystem::path writeCrashReport(int signal, uint32_t code, const void* faultAddress,
                                       const char* place);
// The process that sent a fatal signal with kill or sigqueue.
struct crashSender {
    long pid = 0;
    long uid = 0;
};
// A report of a fatal signal that another process sent: it names the sender, not a fault address.
std::filesystem::path writeCrashReport(int signal, uint32_t code, crashSender sender, const char* place);
// A fatal error that a host detects itself: the custom-error report.
std::filesystem::path reportCustomError(int code);

// Lets a test report again in the same process, as the program named (null: the name kept).
void rearmCrashReporterForTest(const char* programName = nullptr);

} // namespace platform
