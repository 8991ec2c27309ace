/*
 * Carries out the create-netlist and simulate commands. Each climbs from the shown document to its
 * hierarchy's root, checks the digital set-up and unsaved changes, then hands the root to the
 * simulator line. The checks answer 0 to go on, so the first non-zero answer ends the command.
 * File names are derived from the root's path, which is why an unnamed root must be saved before
 * any netlist. Afterwards both commands pass the status through one filter for error messages and
 * save the root again if the work has modified it.
 */
#include "capture/shell/simulation_commands.h"

#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/error_reporter.h"
#include "capture/numbers.h"
#include "capture/option_dialogs/questions.h"
#include "capture/schematic.h"
#include "capture/shell/flow_strings.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/simulator_line.h"
#include "capture/simulation/analysis_set.h"
#include "capture/string_table.h"

#include "platform/message_box.h"

#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

// The initialiser of the static runs on the first call alone. commandText calls this before each
// lookup, so the texts need no place in the start-up order.
void registerCommandStrings() {
    static const bool done = [] {
        static const resString texts[] = {
            {simcmd::saveFirst, "New schematics must be saved prior to netlisting"},
            {simcmd::creatingNetlist, "Creating netlist..."},
            {simcmd::creatingHierNetlist, "Creating hierarchical netlist..."},
            {simcmd::portsWithoutStimulus, "There were %d top level input/bidirectional interface port(s) "
                                           "without stimulus.  Do you want to Run "
                                           "Nuvik, Continue or Cancel?"},
            {simcmd::localLabels, "The Restricted Operation 'Append Page number to wire labels' option is "
                                  "enabled.\nThis option should not "
                                  "be enabled for schematics that are to be simulated.\nUse "
                                  "Options\\Restricted Operations to disable this "
                                  "option."},
            {simcmd::caption, "Brevane"},
            {simcmd::runNuvik, "Run NuvIK"},
            {simcmd::carryOn, "Continue"},
            {simcmd::cancel, "Cancel"},
        };
        addResStrings(texts);
        registerFlowStrings();
        return true;
    }();
    (void)done;
}

// An id without a text gives an empty string, because a std::string must not be built from the
// null that resText can return.
std::string commandText(int id) {
    registerCommandStrings();
    const char* t = resText(id);
    return t ? t : "";
}

// The document of the hierarchy's root: an instance's root, else the document itself.
CVschedDoc& rootOf(CVschedDoc& shown) {
    CVschedDoc* root = &shown;
    // The walk ends at a document without a root as well as at one that names itself as its root.
    while (root->rootDocument() && root->rootDocument() != root)
        root = root->rootDocument();
    return *root;
}

// Only Yes counts as consent. With any other result saveBeforeNetlist returns canceled before it
// saves the changed documents.
bool confirmSavingAll() {
    platform::MessageBoxRequest box;
    box.text = commandText(flowmsg::allChangesSaved);
    box.caption = commandText(simcmd::caption);
    box.buttons = platform::MbButtons::YesNo;
    box.icon = platform::MbIcon::Question;
    box.batchAnswer = platform::MbResult::Yes;
    return platform::messageBox(box) == platform::MbResult::Yes;
}

// 0 to go on; 1 when the digital set-up is still not ready after Analysis Setup.
int digitalPreCheck(simulationCommandHost& host, CVschedDoc& root) {
    // Readiness is tested a second time after the dialog, since closing it does not prove that a
    // usable final time was entered.
    schematic* design = root.getSchematic();
    if (!design || digitalSetupReady(*design))
        return 0;
    host.analysisSetup(root);
    return digitalSetupReady(*design) ? 0 : 1;
}

// The netlister's and the run's codes that the line has not told already.
void tellFailure(simulationCommandHost& host, int status) {
    // These codes have been told elsewhere: createNetlist, for example, returns 1 after it has
    // reported a file held by the simulator, and 2431 comes with the "aborted" prompt. Showing
    // them here would tell the user twice.
    if (status != 0 && status != 1 && status != 2453 && status != 2431)
        host.showError(status);
}

// The netlist's record and the simulation state belong in the root's file.
void saveRootAfter(CVschedDoc& root) {
    // The result of this save is dropped, so the command still returns the status of the netlist
    // or the run.
    if (!root.pathName().empty() && root.isModified())
        (void)root.save();
}

// Top-level inputs without a stimulus: 0 to go on, 1 when the command ends here (Run NuvIK ran
// Edit Stimuli, or Cancel).
int askAboutStimuli(simulationCommandHost& host, CVschedDoc& root) {
    schematic& design = *root.getSchematic();
    if (!(design.setupFlags & setupflag::noStimulusWarnings))
        return 0;
    // The root's path with its extension exchanged: /d/amp.sch gives /d/amp.stl. The release and
    // the count below must concern this same file.
    const std::string library = std::filesystem::path(root.pathName()).replace_extension(".stl").string();
    host.releaseStimulusFile(library);
    const int missing = design.checkInterfaceStimuli(library.c_str(), 0);
    if (missing <= 0)
        return 0;
    std::string question = commandText(simcmd::portsWithoutStimulus);
    // With 3 ports missing, "There were %d top" becomes "There were 3 top". The text must keep its
    // %d: without it find returns npos and replace throws.
    question.replace(question.find("%d"), 2, std::to_string(missing));
    mgr3Buttons ask(commandText(simcmd::caption), question, 1, commandText(simcmd::runNuvik),
                    commandText(simcmd::carryOn), commandText(simcmd::cancel));
    const int answer = ask.run();
    if (answer == mgr3Buttons::second)
        return 0;
    // Editing stimuli ends the command just as Cancel does, so the user has to start the
    // simulation again afterwards.
    if (answer == mgr3Buttons::first)
        (void)host.editStimuli(root);
    return 1;
}

// Page-local wire labels: 0 to go on, 1 when the designer cancelled.
int askAboutLocalLabels(CVschedDoc& root) {
    if (!(root.getSchematic()->setupFlags & setupflag::connectViaLocalLabels))
        return 0;
    platform::MessageBoxRequest box;
    box.text = commandText(simcmd::localLabels);
    box.caption = commandText(simcmd::caption);
    box.buttons = platform::MbButtons::OkCancel;
    box.icon = platform::MbIcon::Warning;
    box.batchAnswer = platform::MbResult::Ok;
    return platform::messageBox(box) == platform::MbResult::Ok ? 0 : 1;
}

} // namespace

// Compares schematics by their root, so instances at any depth are found. The root's own document
// is left out, and so is any other that shows the same schematic. The pointers are borrowed from
// the application and last only as long as it keeps the documents.
std::vector<CVschedDoc*> hierarchyDocuments(const CVschedApp& app, const CVschedDoc& root) {
    std::vector<CVschedDoc*> out;
    const schematic* design = root.getSchematic();
    for (const auto& doc : app.documents()) {
        const schematic* each = doc ? doc->getSchematic() : nullptr;
        if (each && doc.get() != &root && each != design && each->root() == design)
            out.push_back(doc.get());
    }
    return out;
}

// Only JORVEX, in upper or lower case, needs a set-up. Its transient analysis must be enabled with
// a final time that parses and is not zero: the text "0" parses but still fails. A design without
// stored data is judged by the defaults of analysisSet.
bool digitalSetupReady(const schematic& design) {
    if (strcasecmp(cfg::simulator.c_str(), "JORVEX") != 0)
        return true;
    analysisSet set;
    if (const designDocumentData* data = designDataIf(*design.root()))
        set.readLines(data->analysis.lines(), nullptr);
    double finalTime = 0;
    return set.tran.enabled && parseEngValue(set.tran.text[1].c_str(), &finalTime) == 0 && finalTime != 0;
}

// Returns 0 when nothing is left to save, canceled when the user declines, or else the status of
// the first save that failed, after which no further document is written.
int saveBeforeNetlist(netlistSaveHost& host, CVschedDoc& root, CVschedDoc& shown) {
    if (!root.getSchematic() || !shown.getSchematic())
        return 0;
    if (shown.pathName().empty() || root.pathName().empty()) {
        showInfoText(commandText(simcmd::saveFirst).c_str(), 0);
        if (const int saved = host.saveAs(root); saved != 0)
            return saved;
        // saveAs can return 0 while the root is still unnamed, and this is treated as a cancel.
        if (root.pathName().empty())
            return simcmd::canceled;
    }
    std::vector<CVschedDoc*> changed;
    for (CVschedDoc* doc : host.hierarchyOf(root))
        if (doc->isModified())
            changed.push_back(doc);
    // The root is appended last because the save loop relies on that order. The loop asks
    // isModified again, so a document that an earlier save has already cleaned is not written
    // twice.
    if (root.isModified())
        changed.push_back(&root);
    if (changed.empty())
        return 0;
    if (cfg::asksavebeforenetlist.value && !confirmSavingAll())
        return simcmd::canceled;
    // The instances first: an instance copy hands its values to the root, which is saved last.
    for (CVschedDoc* doc : changed)
        if (doc->isModified())
            if (const int saved = doc->save(); saved != 0)
                return saved; // the document showed why
    return 0;
}

int createNetlistCommand(simulationCommandHost& host, simulatorLine& line, CVschedDoc& shown,
                         const translatorDef& simulator) {
    CVschedDoc& root = rootOf(shown);
    if (!root.getSchematic())
        return 1;
    if (saveBeforeNetlist(host, root, shown) != 0 || digitalPreCheck(host, root) != 0)
        return 1;
    root.log().clearMessages();
    host.prompt(commandText(&root == &shown ? simcmd::creatingNetlist : simcmd::creatingHierNetlist));
    const int status = line.createNetlistAndModels(root, simulator);
    tellFailure(host, status);
    saveRootAfter(root);
    return status;
}

int simulateCommand(simulationCommandHost& host, simulatorLine& line, CVschedDoc& shown,
                    const translatorDef& simulator) {
    CVschedDoc& root = rootOf(shown);
    if (!root.getSchematic())
        return 1;
    // Analysis Setup may change the root, so it comes before the save, which then covers what was
    // entered there.
    if (digitalPreCheck(host, root) != 0 || saveBeforeNetlist(host, root, shown) != 0)
        return 1;
    root.log().clearMessages();
    // Stopping at one of these questions is the user's choice and no failure, hence 0 here but 1
    // for the checks above.
    if (askAboutStimuli(host, root) != 0 || askAboutLocalLabels(root) != 0)
        return 0;
    const int status = line.runSimulation(root, simulator);
    tellFailure(host, status);
    saveRootAfter(root);
    // 2453 stands beside 0 as a status after which a netlist counts as written, so the caller sees
    // plain success.
    return status == 2453 ? 0 : status;
}

} // namespace capture
