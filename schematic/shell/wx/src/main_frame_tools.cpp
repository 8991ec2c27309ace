// The frame's simulation, signal-integrity and layout-tool commands on the active window's design.
#include "capture/shell/main_frame.h"

#include "capture/cfg_keys.h"
#include "capture/commands.h"
#include "capture/companion/configure_tools.h"
#include "capture/companion/ipc_sched.h"
#include "capture/error_reporter.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/simulation_commands.h"
#include "capture/shell/tool_table.h"
#include "capture/shell/window_cursors.h"
#include "capture/si_dialogs/kestrin_dialog.h"
#include "capture/sim_dialogs/model_command.h"
#include "capture/sim_dialogs/setup_commands.h"
#include "capture/sim_dialogs/stimulus_command.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"

#include <wx/filedlg.h>

#include <strings.h>
#include <vector>

namespace capture {

// Lists the layout formats for the layout editor's setup and hands over the function that writes
// the table back. Without a tool table nothing opens.
void CMainFrame::configureLayoutTools() {
    toolDescArray* table = toolTable();
    if (!table)
        return;
    // Each format once, as the table's first record of its name, the one a run finds by it (the
    // built-in TORVY stands again after the settings' copy of it).
    std::vector<translatorDef*> formats;
    // The list holds plain pointers into the table, which keeps ownership, so the entries must
    // stay in place until configureLayoutEditor returns.
    for (const auto& entry : table->entries()) {
        // A record without a name is compared as an empty string, because strcasecmp must not be
        // given a null pointer.
        const char* name = entry->name ? entry->name->c_str() : "";
        // The three names with commands of their own are left out, whatever their case. Comparing
        // the pointer with what find returns drops repeats: for records A, B, A, find("A") gives
        // the first, so the third is skipped.
        if (strcasecmp(name, "ZUDUZI") != 0 && strcasecmp(name, "KESTRIN") != 0 &&
            strcasecmp(name, "XILINX") != 0 && table->find(name) == entry.get())
            formats.push_back(entry.get());
    }
    // A result of 0 is taken as a failed write and brings up the warning; every other result
    // passes silently.
    if (configureLayoutEditor(formats, [] { return saveToolTable(); }) == 0)
        platform::messageBox({.text = "The settings could not be written.",
                              .caption = programName,
                              .icon = platform::MbIcon::Warning});
}

// Runs the simulation, or only the netlist when simulate is false, on the child's document. The
// command functions do the work and call back through the local host for saving, setup, stimuli
// and messages.
void CMainFrame::runSimulationFlow(CChildFrame& child, bool simulate) {
    toolDescArray* table = toolTable();
    const translatorDef* def = table ? table->find("ZUDUZI") : nullptr;
    // Both commands take the record by reference, so without one the flow ends here, before any
    // prompt.
    if (!def)
        return;
    struct frameHost : simulationCommandHost {
        CMainFrame* frame;
        CChildFrame* child;
        int saveAs(CVschedDoc& doc) override {
            frame->ProcessCommand(toolkitId(cmd::saveAs));
            // Success is judged by the document's path, not by the command's result: a new
            // document whose save was cancelled still has an empty path and gives 2669.
            return doc.pathName().empty() ? 2669 : 0;
        }
        void analysisSetup(CVschedDoc& doc) override { (void)analysisSetupCommand(*doc.getSchematic()); }
        int editStimuli(CVschedDoc&) override {
            // Goes through the same route as the separate stimulus command, with hooks of its own.
            // That route returns nothing, so the 0 does not tell whether the editor opened.
            frame->runSimulationTool(*child, cmd::editStimuli);
            return 0;
        }
        void releaseStimulusFile(const std::string& file) override {
            // The editor is asked first, so a file it does not hold causes no save or close
            // request.
            if (ipcSched::instance().stimulusEditorHasFile(file))
                (void)ipcSched::instance().saveAndCloseInStimulusEditor(file);
        }
        std::vector<CVschedDoc*> hierarchyOf(CVschedDoc& root) override {
            return hierarchyDocuments(frame->app(), root);
        }
        void prompt(const std::string& text) override { frame->showProgress(text, false); }
        void showError(int code) override { errorReporter::showError(code, 0, nullptr); }
    } host;
    // The host's pointers have no initial values, so both must be set before a command can call
    // back.
    host.frame = this;
    host.child = &child;
    waitCursor busy;
    // The companion requests' simulator line: a PLD check it starts is answered there.
    if (simulate)
        (void)simulateCommand(host, requests_->simulation(), child.document(), *def);
    else
        (void)createNetlistCommand(host, requests_->simulation(), child.document(), *def);
}

// Runs the signal-integrity dialog on the child's design, with a local host that starts
// simulations, picks files and shows prompts for it.
void CMainFrame::runSignalIntegrityDialog(CChildFrame& child) {
    struct frameSiHost : siHost {
        CMainFrame* frame;
        CVschedDoc* doc;
        int simulate(schematic&, const char* entry) override {
            toolDescArray* table = toolTable();
            const translatorDef* def = table ? table->find(entry) : nullptr;
            // A missing record gives 1 without an error box, as no simulation was started.
            if (!def)
                return 1;
            waitCursor busy;
            const int status = frame->requests_->simulation().runSimulation(*doc, *def);
            // These two codes are kept from the error box only; the dialog still receives them as
            // the returned status.
            if (status != 0 && status != 2453 && status != 2431)
                errorReporter::showError(status, 0, nullptr);
            return status;
        }
        std::string chooseFile(const std::string& title, const std::string& filter,
                               const std::string& current) override {
            // wxWidgets expects the filter as pairs of description and pattern, so one closing bar
            // is cut off: "A|*.a|" becomes "A|*.a". Cancelling gives an empty string.
            wxFileDialog chooser(
                frame, wxString::FromUTF8(title), wxEmptyString, wxString::FromUTF8(current),
                wxString::FromUTF8(filter.substr(0, filter.size() - (filter.ends_with("|") ? 1 : 0))),
                wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            return chooser.ShowModal() == wxID_OK ? chooser.GetPath().utf8_string() : std::string();
        }
        void setPrompt(const std::string& text) override { frame->showProgress(text, false); }
    } host;
    host.frame = this;
    host.doc = &child.document();
    // A document without a schematic opens no dialog.
    if (schematic* design = child.document().getSchematic())
        (void)runSignalIntegrity(host, *design);
}

namespace {

// The stimulus editor as the companion link reaches it.
stimulusEditorLink stimulusEditor(simulatorLine& line) {
    ipcSched& link = ipcSched::instance();
    const std::string program = cfg::NUVIKCMD.c_str();
    stimulusEditorLink editor;
    // The program name is copied into the functions because they outlive this call's local string.
    // The line is held by reference, so it must outlive the returned editor link.
    editor.start = [&line, program] { return line.startCompanion(program, toolmsg::nuvikBit); };
    editor.holdsFile = [&link](const std::string& file) { return link.stimulusEditorHasFile(file); };
    editor.saveAndClose = [&link](const std::string& file) {
        return link.saveAndCloseInStimulusEditor(file);
    };
    editor.openFile = [&link, program](const std::string& file) {
        return link.openStimulusFile(file, program);
    };
    editor.editStimulus = [&link, program](const std::string& name, int width, const std::string& kind,
                                           const std::string& file, bool isNew) {
        return link.editStimulus(name, width, kind, file, isNew, program);
    };
    editor.beginBatch = [&link] { link.beginBatch(); };
    editor.endBatch = [&link] { link.endStimulusBatch(); };
    return editor;
}

} // namespace

// Assigns a stimulus or edits the model of the selected items, then moves the selection to the
// items that took their place. Any command other than assignStimulus is treated as model editing.
void CMainFrame::editSelectedItems(CChildFrame& child, int command) {
    schematic* design = child.document().getSchematic();
    page* pg = child.view().currentPage();
    windowInputHandler* input = child.inputHandler();
    if (!design || !pg || !input)
        return;
    const auto saveAs = [this, &child](schematic&) {
        ProcessCommand(toolkitId(cmd::saveAs));
        return !child.document().pathName().empty();
    };
    const auto prompt = [this](const std::string& text) { showProgress(text, false); };
    std::vector<std::pair<schitem*, schitem*>> replaced;
    if (command == cmd::assignStimulus) {
        toolHooks hooks;
        hooks.saveAs = saveAs;
        hooks.prompt = prompt;
        replaced = assignStimulusCommand(*design, *pg, input->selectedItems(),
                                         stimulusEditor(requests_->simulation()), hooks)
                       .replaced;
    } else {
        modelCommandHooks hooks;
        hooks.saveAs = saveAs;
        hooks.prompt = prompt;
        replaced = editModelCommand(*design, *pg, input->selectedItems(), hooks).replaced;
    }
    // The selection was made of the old items, so it is rebuilt from the new ones: pairs (a, a2)
    // and (b, b2) select a2 and b2. With no replacement the selection is left alone.
    if (!replaced.empty()) {
        std::vector<schitem*> versions;
        for (const auto& [old, now] : replaced)
            versions.push_back(now);
        (void)input->selectItems(versions, true, nullptr);
    }
}

// Fills one set of hooks and passes it to the tool command chosen by the id, then shows the
// design's messages whatever the outcome.
void CMainFrame::runSimulationTool(CChildFrame& child, int command) {
    schematic* design = child.document().getSchematic();
    if (!design)
        return;
    simulatorLine& line = requests_->simulation();
    toolDescArray* table = toolTable();
    // A missing record does not end the call here, since only netlisting needs it; the other
    // commands can still run.
    const translatorDef* simulator = table ? table->find("ZUDUZI") : nullptr;
    toolHooks hooks;
    // The extension stays empty when either the record or its ext is missing.
    hooks.netlistExtension = simulator && simulator->ext ? *simulator->ext : std::string();
    hooks.saveAs = [this, &child](schematic&) {
        ProcessCommand(toolkitId(cmd::saveAs));
        return !child.document().pathName().empty();
    };
    // This hook refers to local variables of the call, so it must not be kept after the call
    // returns. Without a simulator record it answers 1 and creates nothing.
    hooks.createNetlist = [&](schematic&) {
        return simulator ? line.createNetlist(child.document(), *simulator) : 1;
    };
    hooks.startProgram = [&line](const std::string& program, int bit) {
        return line.startCompanion(program, bit);
    };
    hooks.openFile = [](const std::string& file, int bit) {
        return ipcSched::instance().openFileInProgram(file, bit);
    };
    hooks.prompt = [this](const std::string& text) { showProgress(text, false); };
    // The netlister's failures; a program that did not start is told by the line.
    hooks.showError = [](int code, const std::string&) {
        if (code != 2453 && code != 2431)
            errorReporter::showError(code, 0, nullptr);
    };
    waitCursor busy;
    // Any id not named in this chain means the LVS netlist, and that branch runs only with a
    // simulator record.
    if (command == cmd::runTravene)
        (void)runOptimizerCommand(*design, hooks);
    else if (command == cmd::runZelvo)
        (void)runPldSynthesisCommand(*design, hooks);
    else if (command == cmd::electricalRuleCheck)
        (void)electricalRuleCheckCommand(*design, hooks);
    else if (command == cmd::editStimuli) {
        (void)editStimuliCommand(*design, stimulusEditor(line), hooks);
    } else if (simulator)
        (void)createLvsNetlistCommand(*design, *simulator, hooks);
    // What the check or the netlister found goes to the Messages pane, each with its place.
    child.document().showDesignMessages();
}

} // namespace capture
