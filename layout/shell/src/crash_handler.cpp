/*
 * Starts the platform crash reporter and registers a fatal callback that passes its code on to
 * that reporter.
 */
#include "pcb/shell/crash_handler.h"

#include "pcb/program_ini.h"

#include "platform/crash_report.h"

namespace pcb {

void installCrashHandler() {
    platform::installCrashReporter("NimbPCB");
    setFatalCallback(&crashErrorHandler);
}

int crashErrorHandler(int code) {
    platform::reportCustomError(code);
    return 0;
}

} // namespace pcb
