#pragma once
// NimbCapture's crash reporter is the suite's (platform/crash_report.h): fatal signals write a
// crash log with a backtrace into this user's crash folder and end the process by the signal.

#include "platform/crash_report.h"

namespace capture {

using platform::crashReportFolder;
using platform::crashSender;
using platform::exceptionCodeText;
using platform::installCrashReporter;
using platform::reportCustomError;
using platform::signalExceptionCode;
using platform::writeCrashReport;

// Lets a test report again in the same process, as NimbCapture.
inline void rearmCrashReporterForTest() {
    platform::rearmCrashReporterForTest("NimbCapture");
}

} // namespace capture
