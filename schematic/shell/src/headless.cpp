#include "capture/shell/headless.h"

#include "capture/schematic.h"
#include "capture/shell/sched_app.h"

#include <cstdio>

namespace capture {

int runHeadless(const std::vector<std::string>& args) {
    CVschedApp app;
    if (!app.InitInstance(args)) {
        app.ExitInstance();
        return 1;
    }
    int status = 0;
    const CVschedCmdLineInfo& line = app.commandLine();
    if (line.command == CVschedCmdLineInfo::shellCommand::fileOpen && !app.findDocument(line.fileName))
        status = 2;
    for (const auto& doc : app.documents()) {
        const schematic* design = doc->getSchematic();
        std::printf("%s: %d page(s)\n", doc->pathName().empty() ? "Untitled" : doc->pathName().c_str(),
                    design ? design->pageCount() : 0);
    }
    app.ExitInstance();
    return status;
}

} // namespace capture
