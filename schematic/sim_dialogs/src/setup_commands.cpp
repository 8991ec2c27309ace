// The set-up commands: the design's section read, edited and written back.
#include "capture/sim_dialogs/setup_commands.h"

#include "capture/design_document.h"
#include "capture/schematic.h"
#include "capture/sim_dialogs/analysis_dialogs.h"
#include "capture/simulation/analysis_set.h"

namespace capture {

namespace {

// The set-ups of the design's root, and the store that writes them back when they changed.
struct designSetups {
    explicit designSetups(schematic& design) : root(*design.root()) {
        set.readLines(designData(root).analysis.lines(), root.getMessageLog());
        set.changed = false;
    }
    void store() {
        if (!set.changed)
            return;
        designData(root).analysis.setLines(set.sectionLines());
        root.markIndexModified();
    }
    schematic& root;
    analysisSet set;
};

} // namespace

int analysisSetupCommand(schematic& design, analysisDialogHost* runner) {
    designSetups setups(design);
    mgrSetup hub(setups.set, nullptr);
    hub.runner = runner;
    hub.run();
    setups.store();
    return 0;
}

namespace {
int editOneSetup(schematic& design, int index, analysisDialogHost* runner) {
    designSetups setups(design);
    setupDialogRunner own;
    setups.set.editAnalysis(index, runner ? *runner : own);
    setups.store();
    return 0;
}
} // namespace

int libraryAndIncludeFilesCommand(schematic& design, analysisDialogHost* runner) {
    return editOneSetup(design, analysisSet::kIncl, runner);
}

int viewerSetupCommand(schematic& design, analysisDialogHost* runner) {
    return editOneSetup(design, analysisSet::kViewer, runner);
}

} // namespace capture
