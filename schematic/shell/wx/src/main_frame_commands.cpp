// The frame's own commands: the menus' and ribbon's cases the child frame leaves to it.
#include "capture/shell/main_frame.h"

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
    if (command == framecmd::configureLayoutEditor) {
        event.Enable(true); // the settings' dialog needs no design
        return;
    }
    if (command == framecmd::editModel || command == framecmd::assignStimulus) {
        event.Enable(child &&
                     viewCommandState(command, &child->view(), child->commandFacts(), true, true).enabled);
        return;
    }
    if (isFrameCommand(command)) {
        // The frame's commands follow their rules in the active window, or with none.
        const commandState state =
            child ? viewCommandState(command, &child->view(), child->commandFacts(), true, true)
                  : viewCommandState(command, nullptr, {}, false, true);
        event.Enable(state.enabled);
        if (isCheckRule(entry->rule))
            event.Check(state.checked);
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
    case framecmd::fileNew:
        app_->onFileNew();
        break;
    case 57670: // Help without a window (a window's view opens it itself)
        (void)CHelpManager().openDocument(57670);
        break;
    case framecmd::checkForUpdates: {
        // The Help page's update check, with its message when the updater cannot start.
        CBackStagePageHelp help;
        (void)help.onButton(helppage::updates);
        break;
    }
    case framecmd::recentParts:
        openDropdown(framecmd::recentParts);
        break;
    case framecmd::pageSetup:
        pageSetup();
        break;
    case framecmd::nextPane:
    case framecmd::previousPane:
        focusNextPane(command == framecmd::nextPane);
        break;
    case 33150:
    case 33092:
    case 33151:
    case 33168:
    case 33169:
    case messageLogPaneCommand:
        showPaneOf(command);
        break;
    case ribboncmd::resetPanes:
        resetPanes();
        break;
    case ribboncmd::lookBlue:
    case ribboncmd::lookSilver:
    case ribboncmd::lookBlack:
        applyLook(command);
        break;
    case framecmd::editLibrary:
        if (!confirmLibraryEditQuestion())
            break;
        // A pending placement ends first; the part editor opens on a new library.
        if (child)
            child->runCommand(32768);
        if (partEditors_.openEmpty)
            partEditors_.openEmpty();
        break;
    case framecmd::editInstance:
    case framecmd::editDefinition:
        if (child)
            editInstance(*child, command == framecmd::editInstance);
        break;
    case framecmd::viewPackageDefinition:
        if (child)
            viewPackageDefinitions(*child);
        break;
    case framecmd::pageSize:
        // The sheet page of the Options dialog holds the page's size.
        if (child)
            child->runCommand(33116);
        break;
    case framecmd::closePartEditor:
        if (partEditors_.run)
            partEditors_.run(framecmd::closePartEditor);
        break;
    // The ribbon's drop-down buttons: their menus' items do the work.
    case framecmd::forwardAnnotation:
    case 33081:
    case 33090:
    case 33110:
    case 33111:
    case 33114:
    case 33149:
    case ribboncmd::moreEditing:
    case ribboncmd::moreSheet:
    case ribboncmd::moreOptions:
    case ribboncmd::moreLayout:
    case ribboncmd::moreLibrary:
    case ribboncmd::moreFpga:
        break;
    case framecmd::fileOpen: {
        // The program's file chooser (the toolkit's dialog), as every other command asks for a file.
        fileChooserRequest request;
        request.title = "Open";
        request.mustExist = true;
        request.filters = {{"Schematics (*.sch)", "*.sch;*.SCH"}};
        if (const std::optional<std::string> chosen = runFileChooser(request))
            app_->OpenDocumentFile(*chosen);
        break;
    }
    case framecmd::fileClose:
        if (child)
            app_->closeDocument(&child->document());
        break;
    case framecmd::fileSave:
        if (child) {
            if (child->document().pathName().empty())
                ProcessCommand(toolkitId(framecmd::fileSaveAs));
            else
                child->document().save();
        }
        break;
    case framecmd::fileSaveAs:
        if (child)
            if (const std::optional<std::string> chosen = askSchematicFileName(*app_, child->document());
                chosen && child->document().save(*chosen) == 0)
                child->updateTitle();
        break;
    case framecmd::appExit:
        Close();
        break;
    case framecmd::windowNew:
        if (child) {
            openWindow(child->document());
            if (CChildFrame* made = activeChild(); made && made != child)
                made->followWindow(*child);
        }
        break;
    case framecmd::editLabelTemplate:
        // The label template is the editor's: its Auto-Naming dialog edits it.
        if (child)
            child->runCommand(framecmd::autoNaming);
        break;
    case windowcmd::cascade:
    case windowcmd::tileHorizontally:
    case windowcmd::tileVertically:
        arrangeWindows(*arrangementOfCommand(command));
        break;
    case windowcmd::arrangeAll: {
        // The dialog answers one of the three window commands (none after Cancel).
        CArrangeWindowsDlg dialog;
        if (dialog.run() == dlgid::ok && arrangementOfCommand(dialog.windowCommand))
            ProcessCommand(toolkitId(dialog.windowCommand));
        break;
    }
    case framecmd::backAnnotate:
        if (child)
            app_->backAnnotate(child->document(), "", nullptr);
        break;
    case framecmd::partSamples: {
        // A new design of the library's parts; its window shows them.
        if (CVschedDoc* samples =
                generatePartSamples(*app_, selectedLibrary_ ? selectedLibrary_() : std::string()))
            for (CChildFrame* c : windowsOf(*samples))
                c->drawWindow().Refresh();
        break;
    }
    case framecmd::translators:
        if (child)
            editTranslatorViews(child->document().getSchematic());
        break;
    case framecmd::configureLayoutEditor:
        configureLayoutTools();
        break;
    case framecmd::createNetlist:
    case framecmd::simulate:
        if (child)
            runSimulationFlow(*child, command == framecmd::simulate);
        break;
    case framecmd::analysisSetup:
        if (child) {
            (void)analysisSetupCommand(*child->document().getSchematic());
            updateFrameCounts(child->document());
        }
        break;
    case framecmd::examineNetlist:
    case framecmd::examineOutput:
        if (child)
            (void)examineDesignFile(*child->document().getSchematic(),
                                    command == framecmd::examineNetlist ? ".net" : ".out");
        break;
    case framecmd::biasDisplayOptions:
        if (child && biasDisplayOptionsCommand(*child->document().getSchematic())) {
            (void)requests_->simulation().applyBiasPointResults(child->document().pathName());
            for (CChildFrame* c : windowsOf(child->document()))
                c->drawWindow().Refresh();
        }
        break;
    case framecmd::viewerSetup:
        if (child) {
            (void)viewerSetupCommand(*child->document().getSchematic());
            updateFrameCounts(child->document());
        }
        break;
    case framecmd::libraryAndIncludeFiles:
        if (child) {
            (void)libraryAndIncludeFilesCommand(*child->document().getSchematic());
            updateFrameCounts(child->document());
        }
        break;
    case framecmd::createSubcircuit:
        if (child) {
            // A new schematic is saved first: its subcircuit file lies beside it.
            if (child->document().pathName().empty()) {
                showInfoText("New schematics must be saved prior to netlisting", 0);
                ProcessCommand(toolkitId(framecmd::fileSaveAs));
                if (child->document().pathName().empty())
                    break;
            }
            waitCursor busy;
            const int status = requests_->simulation().createSubcircuit(child->document());
            if (status != 0 && status != 1 && status != 2453 && status != 2431)
                errorReporter::showError(status, 0, nullptr);
        }
        break;
    case framecmd::runKestrin:
        if (child)
            runSignalIntegrityDialog(*child);
        break;
    case framecmd::digitalSetup:
        if (child && digitalSetupCommand(*child->document().getSchematic()))
            updateFrameCounts(child->document());
        break;
    case framecmd::findXilinxNet:
        if (child)
            (void)findXilinxNetCommand(*app_, *requests_, child->document());
        break;
    case framecmd::runViewer:
        if (child) {
            simulatorLine& line = requests_->simulation();
            if (!line.chooseData)
                line.chooseData = [] { return askViewerData(); }; // the Run Ulvic choice dialog
            (void)line.runWaveformViewer(child->document());
        }
        break;
    case framecmd::editModel:
    case framecmd::assignStimulus:
        if (child)
            editSelectedItems(*child, command);
        break;
    case framecmd::runZelvo:
    case framecmd::runTravene:
    case framecmd::electricalRuleCheck:
    case framecmd::createLvsNetlist:
    case framecmd::editStimuli:
        if (child)
            runSimulationTool(*child, command);
        break;
    case framecmd::useOptimizedParams:
        if (child && child->document().getSchematic()) {
            (void)useOptimizedParamsCommand(*child->document().getSchematic());
            updateFrameCounts(child->document());
            child->updateTitle();
        }
        break;
    case framecmd::biasSelectedVoltages:
    case framecmd::biasSelectedCurrents:
        if (child && child->inputHandler() &&
            toggleSelectedBiasValues(child->inputHandler()->selectedItems(),
                                     command == framecmd::biasSelectedVoltages ? 33 : 32)) {
            if (page* pg = child->view().currentPage())
                pg->markModified(1);
            child->drawWindow().Refresh();
            child->updateTitle();
        }
        break;
    case framecmd::markerColor:
        if (child)
            (void)markerColorCommand(markerColorIndex_);
        break;
    case framecmd::biasEnable:
        if (child) {
            (void)requests_->simulation().toggleBiasDisplay(child->document());
            for (CChildFrame* c : windowsOf(child->document()))
                c->drawWindow().Refresh();
        }
        break;
    case switchcmd::autoRefDes:
        // Turned on, the switch asks where the active design's designators start again.
        if (child)
            (void)toggleAutoReferenceDesignators(child->document().getSchematic());
        break;
    case switchcmd::autoRepeat:
    case switchcmd::autoWireLabels:
        if (child)
            toggleFrameSwitch(command);
        break;
    default:
        event.Skip();
        return;
    }
    showCommandMode(command);
}

} // namespace capture
