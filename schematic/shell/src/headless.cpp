#include "capture/shell/headless.h"

#include "capture/schematic.h"
#include "capture/shell/headless_companion.h"
#include "capture/shell/sched_app.h"

#include <cstdio>

namespace capture {

int runHeadless(const std::vector<std::string>& givenArgs) {
    headlessCompanionOptions companion;
    const std::vector<std::string> args = takeCompanionOptions(givenArgs, companion);
    CVschedApp app;
    if (!app.InitInstance(args)) {
        app.ExitInstance();
        return 1;
    }
    int status = 0;
    const CVschedCmdLineInfo& line = app.commandLine();
    if (line.command == CVschedCmdLineInfo::shellCommand::fileOpen)
        for (const std::string& named : line.fileNames)
            if (!app.findDocument(named))
                status = 2;
    // A back annotation has nobody to save it afterwards: what it applied is saved here.
    if (!line.swapFile.empty() && status == 0) {
        CVschedDoc* annotated = app.findDocument(line.fileName);
        const bool changed = annotated && annotated->isModified();
        if (app.startupBackAnnotation() != 0)
            status = 3;
        if (changed && annotated->save() != 0)
            status = 3;
        const char* outcome = status != 0 ? "not applied whole (see the messages)"
                              : changed   ? "applied and saved"
                                          : "applied: nothing changed";
        std::printf("%s: back annotation from %s %s\n", line.fileName.c_str(), line.swapFile.c_str(),
                    outcome);
    }
    for (const auto& doc : app.documents()) {
        // What reading found on the pages (pins not found, connections dropped) has no pane
        // here: it goes out with the rest of the run's messages.
        doc->showDesignMessages();
        const schematic* design = doc->getSchematic();
        std::printf("%s: %d page(s)\n", doc->pathName().empty() ? "Untitled" : doc->pathName().c_str(),
                    design ? design->pageCount() : 0);
    }
    if (const int linked = runCompanionOptions(app, companion); linked != 0 && status == 0)
        status = linked;
    app.ExitInstance();
    return status;
}

} // namespace capture
