// NimbPCB: with a display the program opens its windows; with -b, or without a display, it runs
// headless (the design named is opened, its batch work run and the design described).
#include "pcb/shell/app.h"
#include "pcb/shell/crash_handler.h"
#include "pcb/shell/wx/wx_app.h"

#include "platform/ui/toolkit.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    pcb::installCrashHandler();
    const std::vector<std::string> args(argv + 1, argv + argc);
    bool batch = false;
    for (const std::string& a : args)
        batch = batch || a == "-b" || a == "-B";
    if (batch || !platform::ui::displayAvailable())
        return pcb::runHeadless(args);
    return pcb::wxui::runWindowed(argc, argv, args);
}
