#pragma once
// NimbPCB's crash reporter: the suite's (platform/crash_report.h) armed for the program. A fatal
// signal writes the crash log (the signal, the faulting address, a backtrace and the mapped
// modules: what this system gives in place of a memory dump) into this user's crash folder and
// ends the process by the signal; a fatal error of the engine writes the custom-error report.
// No report sender is started: the log stays with the user.

namespace pcb {

// Installs the signal handlers and makes crashErrorHandler the engine's fatal call-back.
void installCrashHandler();
// The engine's fatal-error call-back: writes the custom-error report; answers 0 (no sender ran).
int crashErrorHandler(int code);

} // namespace pcb
