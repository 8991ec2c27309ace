// Run Travene, Run Zelvo and Use Optimized Params.
#include "capture/sim_dialogs/simulation_tools.h"

#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/schematic.h"
#include "capture/simulation/analysis_set.h"
#include "capture/string_table.h"
#include "capture/translator_def.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <filesystem>

namespace capture {

namespace {

const resString kToolStrings[] = {
    {toolmsg::mustSave, "New schematics must first be saved."},
    {toolmsg::startingZelvo, "Starting Zelvo..."},
    {toolmsg::startingTravene, "Starting Travene..."},
    {toolmsg::saveFirst, "New schematics must be saved prior to netlisting"},
    {toolmsg::runningErc, "Running ERC..."},
    {toolmsg::ercComplete, "ERC complete."},
    {toolmsg::creatingLvs, "Creating LVS netlist..."},
    {toolmsg::stimulusLibraryFirst, "New schematics must be saved so that a stimulus library can be created"},
    {toolmsg::editStimuliCaption, "Edit Stimulus"},
    {toolmsg::startingNuvik, "Starting Stimulus Editor..."},
    {toolmsg::nuvikFailed, "Unable to start Stimulus Editor"},
};

// The table is registered on the first call, when the local static is initialised, so later calls
// go straight to the lookup. An id without text yields an empty string, because building a
// std::string from a null pointer is undefined.
std::string stringFor(int id) {
    static const bool registered = [] {
        addResStrings(kToolStrings);
        return true;
    }();
    (void)registered;
    const char* t = resText(id);
    return t ? t : "";
}

// A showError hook takes the place of the error reporter. The reporter expects a C string, so an
// empty extra is passed to it as null.
void tell(const toolHooks& hooks, int code, const std::string& extra) {
    if (hooks.showError)
        hooks.showError(code, extra);
    else
        errorReporter::showError(code, 0, extra.empty() ? nullptr : extra.c_str());
}

void prompt(const toolHooks& hooks, const std::string& text) {
    if (hooks.prompt)
        hooks.prompt(text);
}

// A design without a file is saved first; false when it still has none.
bool hasFile(schematic& design, const toolHooks& hooks, int message = toolmsg::mustSave) {
    if (!design.filePath.empty())
        return true;
    // After the notice, three things must hold: a saveAs hook exists, it reports success, and the
    // design has gained a path. The path is tested again because the callers go on to build
    // companion file names.
    showInfoText(stringFor(message).c_str(), 0);
    return hooks.saveAs && hooks.saveAs(design) && !design.filePath.empty();
}

std::string companionFile(schematic& design, const char* extension) {
    return platform::toNativePath(design.root()->companionFileName(extension)).string();
}

// Returns 1 without a startProgram hook, the program's own nonzero code when it does not start,
// and 0 once it runs. The caller's bit goes to both hooks, so the file is opened under the same
// bit that was started.
int startAndOpen(const toolHooks& hooks, const char* command, int bit, int promptText,
                 const std::string& file) {
    if (!hooks.startProgram)
        return 1;
    prompt(hooks, stringFor(promptText));
    const int started = hooks.startProgram(command, bit);
    // Cleared before the result is looked at, so the "Starting..." text goes away on failure too.
    prompt(hooks, "");
    if (started != 0)
        return started; // the link told why
    // The result is dropped: a return of 0 means that the program started, not that it opened the
    // file.
    if (hooks.openFile)
        (void)hooks.openFile(file, bit);
    return 0;
}

} // namespace

int runOptimizerCommand(schematic& design, const toolHooks& hooks) {
    // With no netlist extension the command does nothing and returns 0, before the user is asked
    // to save.
    if (hooks.netlistExtension.empty())
        return 0;
    if (!hasFile(design, hooks))
        return 1;
    schematic& root = *design.root();
    const std::string netlist = companionFile(design, hooks.netlistExtension.c_str());
    std::error_code ec;
    // The netlist is made again when the root calls it out of date or when its file is gone. The
    // error_code overload turns a file system error into "not a regular file" instead of an
    // exception. Without a createNetlist hook the result is 1, so the optimizer is not started on
    // an old netlist.
    if (!root.isNetlistCurrent(nullptr) || !std::filesystem::is_regular_file(netlist, ec)) {
        const int made = hooks.createNetlist ? hooks.createNetlist(root) : 1;
        if (made != 0) {
            tell(hooks, made, "");
            return made;
        }
    }
    // The program opens the .opt companion; the netlist only has to exist beforehand.
    return startAndOpen(hooks, cfg::TRAVENECMD.c_str(), toolmsg::traveneBit, toolmsg::startingTravene,
                        companionFile(design, ".opt"));
}

int runPldSynthesisCommand(schematic& design, const toolHooks& hooks) {
    if (!hasFile(design, hooks))
        return 1;
    return startAndOpen(hooks, cfg::ZELVOCMD.c_str(), toolmsg::zelvoBit, toolmsg::startingZelvo,
                        companionFile(design, ".sch"));
}

int electricalRuleCheckCommand(schematic& design, const toolHooks& hooks) {
    if (!hasFile(design, hooks))
        return 1;
    translatorDef erc("erc");
    erc.kind = nlkind::layout;
    // Earlier records are dropped first, so they cannot be taken for findings of this run.
    design.root()->log.records.clear();
    prompt(hooks, stringFor(toolmsg::runningErc));
    const int status = design.checkElectricalRules(erc);
    // A nonzero status replaces "Running ERC..." with empty text. The status goes no further: the
    // command returns 0 once the check has run, and 1 only when the design has no file.
    prompt(hooks, status == 0 ? stringFor(toolmsg::ercComplete) : std::string());
    return 0;
}

int createLvsNetlistCommand(schematic& design, const translatorDef& simulator, const toolHooks& hooks) {
    schematic& root = *design.root();
    // The root is saved first, under its own message. If the design is the root, its path is set
    // by then and the second half asks nothing; a subschematic still without a path brings up a
    // second request.
    if (!hasFile(root, hooks, toolmsg::saveFirst) || (design.filePath.empty() && !hasFile(design, hooks)))
        return 1;
    root.log.records.clear();
    prompt(hooks, stringFor(toolmsg::creatingLvs));
    // The caller's definition is const, so a copy gets the lvs kind. The request holds a pointer
    // to this copy, which must therefore outlive writeNetlist.
    translatorDef lvs = simulator;
    lvs.kind = nlkind::lvs;
    netlistRequest request{.def = &lvs};
    const int status = root.writeNetlist(request);
    prompt(hooks, "");
    // Status 2453 is let through like 0: no error is shown and the command returns 0.
    if (status != 0 && status != 2453) {
        tell(hooks, status, "");
        return status;
    }
    return 0;
}

int editStimuliCommand(schematic& design, const stimulusEditorLink& editor, const toolHooks& hooks) {
    schematic& root = *design.root();
    // This asks with OK and Cancel rather than through hasFile, so the user can back out before a
    // save is attempted.
    if (root.filePath.empty()) {
        platform::MessageBoxRequest ask;
        ask.text = stringFor(toolmsg::stimulusLibraryFirst);
        ask.caption = stringFor(toolmsg::editStimuliCaption);
        ask.buttons = platform::MbButtons::OkCancel;
        if (platform::messageBox(ask) != platform::MbResult::Ok)
            return 1;
        if (!hooks.saveAs || !hooks.saveAs(root) || root.filePath.empty())
            return 1;
    }
    prompt(hooks, stringFor(toolmsg::startingNuvik));
    const int started = editor.start ? editor.start() : 1;
    prompt(hooks, "");
    if (started != 0)
        return 1;
    const std::string stored = root.companionFileName(".stl");
    const std::string file = platform::toNativePath(stored).string();
    std::error_code ec;
    // The heading is written only when the library is missing; an existing library keeps its
    // contents.
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::string error;
        if (!platform::writeFileAtomically(file, stimulusLibraryHeading(file), &error)) {
            tell(hooks, toolmsg::nuvikFailed, "");
            return 1;
        }
    }
    analysisSet set;
    set.readLines(designData(root).analysis.lines(), root.getMessageLog());
    bool listed = false;
    // An equal file name is enough, whatever the folder: with a listed lib/amp.stl, the library
    // work/amp.stl counts as listed and is not added again.
    for (const std::string& library : set.incl.stimulusLibraries)
        listed = listed || platform::toNativePath(library) == std::filesystem::path(file) ||
                 std::filesystem::path(file).filename() == platform::toNativePath(library).filename();
    if (!listed && set.addIncludeFile(std::filesystem::path(file).filename().string(), 1)) {
        designData(root).analysis.setLines(set.sectionLines());
        root.markIndexModified();
    }
    // Does nothing unless the editor reports that it holds the file, so it can be called again
    // before each step that needs the file on disk.
    const auto saveAndClose = [&] {
        if (editor.holdsFile && editor.holdsFile(file) && editor.saveAndClose)
            (void)editor.saveAndClose(file);
    };
    std::vector<std::string> ports;
    if (root.setupFlags & setupflag::autoStimulus) {
        saveAndClose();
        if (root.checkInterfaceStimuli(stored.c_str(), 0) > 0) {
            saveAndClose();
            root.log.records.clear();
            // Fills ports with the names to edit. The list stays empty when automatic stimuli are
            // off or the check returns 0, and the editing loop below is then skipped.
            if (root.writeStimulusFile(stored.c_str(), &ports, nullptr) != 0) {
                tell(hooks, toolmsg::nuvikFailed, "");
                return 1;
            }
        }
    }
    // Comes after the library is written, so the editor loads the new contents.
    if (editor.openFile)
        (void)editor.openFile(file);
    if (!ports.empty() && editor.editStimulus) {
        if (editor.beginBatch)
            editor.beginBatch();
        for (const std::string& name : ports)
            (void)editor.editStimulus(name, 1, std::string(), file, false);
        if (editor.endBatch)
            editor.endBatch();
    }
    return 0;
}

namespace {
analysisSet setupsOf(schematic& root) {
    analysisSet set;
    set.readLines(designData(root).analysis.lines(), root.getMessageLog());
    return set;
}
} // namespace

int useOptimizedParamsCommand(schematic& design) {
    schematic& root = *design.root();
    analysisSet set = setupsOf(root);
    // Any nonzero value becomes 0, and 0 becomes 1.
    set.optParam.enabled = set.optParam.enabled ? 0 : 1;
    set.optParam.present = true;
    set.changed = true;
    // The set is a local copy parsed from the design's lines; without writing the lines back the
    // switch would be lost.
    designData(root).analysis.setLines(set.sectionLines());
    root.markModified(0);
    root.markIndexModified();
    return 0;
}

} // namespace capture
