// The frame's own commands: the menus' and ribbon's cases the child frame leaves to it.
#include "capture/shell/main_frame.h"

#include "capture/commands.h"
#include "frame_keys.h"

#include "capture/app_options/help_manager.h"
#include "capture/backannotate/back_annotation.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/error_reporter.h"
#include "capture/option_dialogs/questions.h"
#include "capture/page.h"
#include "capture/sheet_dialogs/window_options.h"
#include "capture/shell/frame_switches.h"
#include "capture/shell/pane_layout.h"
#include "capture/shell/part_samples.h"
#include "capture/shell/ribbon.h"
#include "capture/shell/save_name.h"
#include "capture/shell/window_cursors.h"
#include "capture/si_dialogs/digital_setup.h"
#include "capture/si_dialogs/fpga_sub_design.h"
#include "capture/sim_dialogs/bias_commands.h"
#include "capture/sim_dialogs/marker_color.h"
#include "capture/sim_dialogs/setup_commands.h"
#include "capture/sim_dialogs/stimulus_command.h"
#include "capture/sim_dialogs/viewer_dialogs.h"
#include "capture/wx_draw_window.h"

namespace capture {

void CMainFrame::onUpdateViewCommand(wxUpdateUIEvent& event) {
    // Reached when no child frame answered: without a window the view's commands are off,
    // and the frame's own need a window to act on.
    const int command = commandOf(event.GetId());
    const viewCommand* entry = findViewCommand(command);
    if (!entry) {
        event.Skip();
        return;
    }
    CChildFrame* child = activeChild();
    if (command == cmd::configureLayoutEditor) {
        event.Enable(true); // the settings' dialog needs no design
        return;
    }
    if (command == cmd::editModel || command == cmd::assignStimulus) {
        event.Enable(child &&
                     viewCommandState(command, &child->view(), child->commandFacts(), true, true).enabled);
        return;
    }
    if (isFrameCommand(command)) {
        // The frame's commands follow their rules in the active window, or with none; a pane's
        // command is ticked while its pane shows.
        const commandState state =
            child ? viewCommandState(command, &child->view(), child->commandFacts(), true, true)
                  : viewCommandState(command, nullptr, {}, false, true);
        event.Enable(state.enabled);
        if (isCheckRule(entry->rule))
            event.Check(state.checked);
        else if (const paneSpec* pane = paneOfCommand(command))
            event.Check(panes_->shown(pane->id));
        return;
    }
    const commandState state =
        child ? viewCommandState(command, &child->view(), child->commandFacts(), true, true) : commandState{};
    event.Enable(state.enabled);
    if (isCheckRule(entry->rule))
        event.Check(state.checked);
}

void CMainFrame::onCommand(wxCommandEvent& event) {
    CChildFrame* child = activeChild();
    const int command = commandOf(event.GetId());
    switch (command) {
    case cmd::fileNew:
        app_->onFileNew();
        break;
    case cmd::help: // Help without a window (a window's view opens it itself)
        (void)CHelpManager().openDocument(cmd::help);
        break;
    case cmd::checkForUpdates: {
        // The Help page's update check, with its message when the updater cannot start.
        CBackStagePageHelp help;
        (void)help.onButton(helppage::updates);
        break;
    }
    case cmd::recentParts:
        openDropdown(cmd::recentParts);
        break;
    case cmd::pageSetup:
        pageSetup();
        break;
    case cmd::nextPane:
    case cmd::previousPane:
        focusNextPane(command == cmd::nextPane);
        break;
    case cmd::properties:
    case cmd::displayPane:
    case cmd::messagesPane:
    case cmd::navigationPane:
    case cmd::partsPane:
    case cmd::messageLogPane:
        showPaneOf(command);
        break;
    case cmd::resetPanes:
        resetPanes();
        break;
    case cmd::lookBlue:
    case cmd::lookSilver:
    case cmd::lookBlack:
        applyLook(command);
        break;
    case cmd::editLibrary:
        if (!confirmLibraryEditQuestion())
            break;
        // A pending placement ends first; the part editor opens on a new library.
        if (child)
            child->runCommand(cmd::cancel);
        if (partEditors_.openEmpty)
            partEditors_.openEmpty();
        break;
    case cmd::editInstance:
    case cmd::editDefinition:
        if (child)
            editInstance(*child, command == cmd::editInstance);
        break;
    case cmd::viewPackageDefinition:
        if (child)
            viewPackageDefinitions(*child);
        break;
    case cmd::pageSize:
        // The sheet page of the Options dialog holds the page's size.
        if (child)
            child->runCommand(cmd::sheetOptions);
        break;
    case cmd::closePartEditor:
        if (partEditors_.run)
            partEditors_.run(cmd::closePartEditor);
        break;
    // The ribbon's drop-down buttons: their menus' items do the work.
    case cmd::forwardAnnotation:
    case cmd::findMenu:
    case cmd::alignMenu:
    case cmd::switchWindowsMenu:
    case cmd::shapeMenu:
    case cmd::arrangeMenu:
    case cmd::panesMenu:
    case cmd::moreEditing:
    case cmd::moreSheet:
    case cmd::moreOptions:
    case cmd::moreLayout:
    case cmd::moreLibrary:
    case cmd::moreFpga:
        break;
    case cmd::fileOpen: {
        // The program's file chooser (the toolkit's dialog), as every other command asks for a file.
        fileChooserRequest request;
        request.title = "Open";
        request.mustExist = true;
        request.filters = {{"Schematics (*.sch)", "*.sch;*.SCH"}};
        if (const std::optional<std::string> chosen = runFileChooser(request))
            app_->OpenDocumentFile(*chosen);
        break;
    }
    case cmd::fileClose:
        if (child)
            app_->closeDocument(&child->document());
        break;
    case cmd::save:
        if (child) {
            if (child->document().pathName().empty())
                ProcessCommand(toolkitId(cmd::saveAs));
            else
                child->document().save();
        }
        break;
    case cmd::saveAs:
        if (child)
            if (const std::optional<std::string> chosen = askSchematicFileName(*app_, child->document()))
                (void)child->document().save(*chosen);
        break;
    case cmd::appExit:
        Close();
        break;
    case cmd::newWindow:
        if (child) {
            openWindow(child->document());
            if (CChildFrame* made = activeChild(); made && made != child)
                made->followWindow(*child);
        }
        break;
    case cmd::editLabelTemplate:
        // The label template is the editor's: its Auto-Naming dialog edits it.
        if (child)
            child->runCommand(cmd::autoNaming);
        break;
    case cmd::cascade:
    case cmd::tileHorizontally:
    case cmd::tileVertically:
        arrangeWindows(*arrangementOfCommand(command));
        break;
    case cmd::arrangeAll: {
        // The dialog answers one of the three window commands (none after Cancel).
        CArrangeWindowsDlg dialog;
        if (dialog.run() == dlgid::ok && arrangementOfCommand(dialog.windowCommand))
            ProcessCommand(toolkitId(dialog.windowCommand));
        break;
    }
    case cmd::backAnnotate:
        if (child)
            app_->backAnnotate(child->document(), "", nullptr);
        break;
    case cmd::partSamples:
        // A new design of the library's parts; its window shows them.
        (void)generatePartSamples(*app_, selectedLibrary_ ? selectedLibrary_() : std::string());
        break;
    case cmd::translators:
        if (child)
            editTranslatorViews(child->document().getSchematic());
        break;
    case cmd::configureLayoutEditor:
        configureLayoutTools();
        break;
    case cmd::createNetlist:
    case cmd::simulate:
        if (child)
            runSimulationFlow(*child, command == cmd::simulate);
        break;
    case cmd::analysisSetup:
        if (child)
            (void)analysisSetupCommand(*child->document().getSchematic());
        break;
    case cmd::examineNetlist:
    case cmd::examineOutput:
        if (child)
            (void)examineDesignFile(*child->document().getSchematic(),
                                    command == cmd::examineNetlist ? ".net" : ".out");
        break;
    case cmd::biasDisplayOptions:
        if (child && biasDisplayOptionsCommand(*child->document().getSchematic()))
            (void)requests_->simulation().applyBiasPointResults(child->document().pathName());
        break;
    case cmd::viewerSetup:
        if (child)
            (void)viewerSetupCommand(*child->document().getSchematic());
        break;
    case cmd::libraryAndIncludeFiles:
        if (child)
            (void)libraryAndIncludeFilesCommand(*child->document().getSchematic());
        break;
    case cmd::createSubcircuit:
        if (child) {
            // A new schematic is saved first: its subcircuit file lies beside it.
            if (child->document().pathName().empty()) {
                showInfoText("New schematics must be saved prior to netlisting", 0);
                ProcessCommand(toolkitId(cmd::saveAs));
                if (child->document().pathName().empty())
                    break;
            }
            waitCursor busy;
            const int status = requests_->simulation().createSubcircuit(child->document());
            if (status != 0 && status != 1 && status != 2453 && status != 2431)
                errorReporter::showError(status, 0, nullptr);
        }
        break;
    case cmd::runKestrin:
        if (child)
            runSignalIntegrityDialog(*child);
        break;
    case cmd::digitalSetup:
        if (child)
            (void)digitalSetupCommand(*child->document().getSchematic());
        break;
    case cmd::findXilinxNet:
        if (child)
            (void)findXilinxNetCommand(*app_, *requests_, child->document());
        break;
    case cmd::runViewer:
        if (child) {
            simulatorLine& line = requests_->simulation();
            if (!line.chooseData)
                line.chooseData = [] { return askViewerData(); }; // the Run Ulvic choice dialog
            (void)line.runWaveformViewer(child->document());
        }
        break;
    case cmd::editModel:
    case cmd::assignStimulus:
        if (child)
            editSelectedItems(*child, command);
        break;
    case cmd::runZelvo:
    case cmd::runTravene:
    case cmd::electricalRuleCheck:
    case cmd::createLvsNetlist:
    case cmd::editStimuli:
        if (child)
            runSimulationTool(*child, command);
        break;
    case cmd::useOptimizedParams:
        if (child && child->document().getSchematic())
            (void)useOptimizedParamsCommand(*child->document().getSchematic());
        break;
    case cmd::markerColor:
        if (child)
            (void)markerColorCommand(markerColorIndex_);
        break;
    case cmd::biasEnable:
        if (child)
            (void)requests_->simulation().toggleBiasDisplay(child->document());
        break;
    case cmd::toggleAutoRefDes:
        // Turned on, the switch asks where the active design's designators start again.
        if (child)
            (void)toggleAutoReferenceDesignators(child->document().getSchematic());
        break;
    case cmd::toggleAutoRepeat:
    case cmd::toggleAutoWireLabels:
        if (child)
            toggleFrameSwitch(command);
        break;
    default:
        event.Skip();
        return;
    }
    showCommandMode(command);
    // Whatever the command changed (the design, the windows, a setting) shows everywhere.
    (void)followDesigns();
}

} // namespace capture
