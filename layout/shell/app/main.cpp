// NimbPCB: with a display the program opens its windows; with -b, or without a display, it runs
// headless (the design named is opened, its batch work run and the design described).
#include "pcb/shell/app.h"
#include "pcb/shell/crash_handler.h"
#include "pcb/shell/wx/wx_app.h"

#include "boarddb/args.h"
#include "platform/ui/toolkit.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    pcb::installCrashHandler();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Switch b as the command line's rules read it (-b, -B, /b, or -b joined to a name).
    ParseArgv(argc - 1, argv + 1);
    const bool batch = Flags && Flags['b' - 'a'];
    if (batch || !platform::ui::displayAvailable())
        return pcb::runHeadless(args);
    platform::ui::logToolkitAssertions();
    return pcb::wxui::runWindowed(argc, argv, args);
}
