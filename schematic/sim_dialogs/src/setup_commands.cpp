// The set-up commands: the design's section read, edited and written back.
#include "capture/sim_dialogs/setup_commands.h"

#include "capture/design_document.h"
#include "capture/schematic.h"
#include "capture/sim_dialogs/analysis_dialogs.h"
#include "capture/sim_dialogs/digital_dialogs.h"
#include "capture/sim_dialogs/viewer_sheet.h"
#include "capture/simulation/analysis_set.h"

namespace capture {

namespace {

// The set-ups of the design's root, and the store that writes them back when they changed.
struct designSetups {
    // Reading may touch the changed flag itself, so it is cleared afterwards; from here on a true
    // flag means an edit made by the command.
    explicit designSetups(schematic& design) : root(*design.root()) {
        set.readLines(designData(root).analysis.lines(), root.getMessageLog());
        set.changed = false;
    }
    // Nothing calls this on destruction, so a command has to call it after its dialogs have
    // closed. Without a change, neither the section nor the modified mark of the root is touched.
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
    // With the digital simulator configured, its own command takes over and the section is not
    // read here.
    if (digitalSimulatorConfigured()) {
        (void)digitalAnalysisSetupCommand(design, runner);
        return 0;
    }
    designSetups setups(design);
    mgrSetup hub(setups.set, nullptr);
    hub.runner = runner;
    hub.run();
    // The answer of the hub is ignored because it edits the set directly; the changed flag alone
    // decides what is written.
    setups.store();
    return 0;
}

bool designAnalysisReady(const schematic& design) {
    analysisSet set;
    if (const designDocumentData* data = designDataIf(*design.root()))
        set.readLines(data->analysis.lines(), nullptr);
    // Set-ups without an enable flag, such as the options and include files, count as 0, so they
    // do not make a design ready.
    for (int index = 0; index < analysisSet::kSetupCount; ++index)
        if (isAnalysisEnabled(set, index))
            return true;
    return false;
}

namespace {
int editOneSetup(schematic& design, int index, analysisDialogHost* runner) {
    designSetups setups(design);
    setupDialogRunner own;
    // The fallback runner hands the design on to installed dialogs.
    own.design = &design;
    setups.set.editAnalysis(index, runner ? *runner : own);
    setups.store();
    return 0;
}
} // namespace

int libraryAndIncludeFilesCommand(schematic& design, analysisDialogHost* runner) {
    return editOneSetup(design, analysisSet::kIncl, runner);
}

int viewerSetupCommand(schematic& design) {
    designSetups setups(design);
    const viewerCheckpointOptions options = getViewerCheckpointOptions();
    viewerSetup& viewer = setups.set.viewer;
    CUlvSetupSheet sheet(viewer, options);
    if (sheet.run() != dlgid::ok)
        return 0;
    // The comparison uses a copy with the legacy collection converted, so the conversion alone
    // does not count as an edit.
    viewerSetup converted = viewer;
    convertLegacyCollection(converted.collectionMask, converted.legacyCollection);
    const viewerSetup edited = sheet.edited();
    if (edited.csdf != converted.csdf || edited.collectionMask != converted.collectionMask ||
        edited.autoRun != converted.autoRun || edited.startupDisplay != converted.startupDisplay ||
        edited.monitor != converted.monitor) {
        // Any change is kept with the design: an auto-run choice that only lived in memory
        // would be gone at the next save.
        viewer = edited;
        viewer.present = true;
        setups.set.changed = true;
        setups.store();
    }
    // Checkpoint options are stored apart from the design, so they are compared and saved on their
    // own.
    if (!(sheet.checkpoint() == options))
        (void)setViewerCheckpointOptions(sheet.checkpoint());
    return 0;
}

} // namespace capture
