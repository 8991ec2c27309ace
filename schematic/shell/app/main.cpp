// NimbCapture: with a display the windows open; without one the start-up runs headless.
#include "capture/shell/crash_reporter.h"
#include "capture/shell/headless.h"
#include "capture/shell/wx_app.h"

#include "platform/ui/toolkit.h"

#include "program_windows.h"

#include <string>
#include <vector>

// Installs the crash reporter first, so a fatal signal later in start-up is logged, then sets the
// process-wide window hooks before runWindowed, which receives the per-frame installation as a
// callback.
int main(int argc, char** argv) {
    capture::installCrashReporter("NimbCapture");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (platform::ui::displayAvailable()) {
        platform::ui::logToolkitAssertions();
        capture::installProgramWindows();
        return capture::runWindowed(argc, argv, capture::makeEditor,
                                    [](capture::CMainFrame& frame) { capture::installProgramFrame(frame); });
    }
    // installProgramWindows has not run on this path, so its hooks, such as the part editor
    // opener, are not set here.
    return capture::runHeadless(args);
}
