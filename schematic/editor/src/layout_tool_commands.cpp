// The layout tool commands and Netlist Setting, run on the window's design: saving through the
// window's document, questions and messages through the program's boxes.

#include "capture/editor/sch_act.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/sch_state.h"
#include "capture/error_reporter.h"
#include "capture/schematic.h"
#include "capture/shell/fpga_models.h"
#include "capture/shell/sched_doc.h"
#include "capture/si_dialogs/fpga_files.h"
#include "capture/si_dialogs/fpga_settings.h"
#include "capture/si_dialogs/layout_tools.h"
#include "capture/si_dialogs/netlist_setting.h"

namespace capture {

namespace {

// Lets the layout tools save and prompt through the editor's state. It keeps a reference, so the
// state must outlive it; layoutToolCommand() creates one on the stack for a single command.
class editorLayoutHost : public layoutToolsHost {
public:
    explicit editorLayoutHost(schState& state) : state_(state) {}
    int saveBeforeNetlist(schematic&) override { return saveDesignBeforeNetlist(state_); }
    int saveSchematic(schematic&) override { return state_.document().save(); }
    void prompt(const std::string& text) override { state_.host().setPrompt(text); }

private:
    schState& state_;
};

} // namespace

// Returns 1 for an unknown id or when the window has no design; otherwise the result is that of
// the command run, with the two settings commands giving 0 whether or not anything was changed.
int schCommands::layoutToolCommand(schAct& act, int id) {
    schState& s = *act.getState();
    schematic* design = s.currentSchematic();
    if (!design)
        return 1;
    // The layout commands and the netlist settings work on the root design, while the FPGA
    // commands below receive the window's own schematic.
    schematic& root = *design->root();
    editorLayoutHost host(s);
    switch (id) {
    case cmd::createLayoutNetlist:
        return createLayoutNetlist(host, root);
    case cmd::runLayoutEditor:
        return runLayoutEditor(host, root);
    case cmd::browseNetlist:
        return browseNetlist(host, root);
    case cmd::browseBackAnnotationLog:
        return browseBackAnnotationLog(host, root);
    case cmd::netlistSetting:
        if (editNetlistSettings(root))
            s.host().refreshTitle(); // the design shows itself modified
        return 0;
    // The file chooser is passed in as a callback, so the dialog can ask for a file without
    // knowing the editor's host. The title is refreshed only when the dialog reports a change.
    case cmd::fpgaSettings:
        if (editFpgaSettings(*design, [&s] {
                return s.host().chooseOpenFile("Open", "XACT Files (*.xtf)|*.xtf|All Files (*.*)|*.*|");
            }))
            s.host().refreshTitle();
        return 0;
    case cmd::createAllXnf: {
        // The run is not started unless the save before it returned 0.
        if (saveDesignBeforeNetlist(s) != 0)
            return 1;
        fpgaRunHost run;
        // Captures nothing, so the callback does not depend on this function's locals; the extra
        // text goes along as the error's argument.
        run.show = [](int code, const std::string& extra) {
            errorReporter::showError(code, 0, extra.c_str());
        };
        return createAllXnf(*design, run);
    }
    default:
        return 1;
    }
}

} // namespace capture
