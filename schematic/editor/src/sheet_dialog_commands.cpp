// The commands of the sheet dialogs: forward annotation to the board, Package Design, the page
// commands and the Pan & Zoom settings, run on the window's design.

#include "capture/dialogs/file_choosers.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/sch_state.h"
#include "capture/option_dialogs/pan_zoom.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/simulation_commands.h"
#include "capture/shell/tool_table.h"
#include "capture/sheet_dialogs/bom_dialogs.h"
#include "capture/sheet_dialogs/forward_annotate.h"
#include "capture/sheet_dialogs/package_design.h"
#include "capture/sheet_dialogs/page_commands.h"

#include <strings.h>

namespace capture {

namespace {

const translatorDef* layoutNetlistFormat() {
    toolDescArray* table = toolTable();
    return table ? table->find("TORVY") : nullptr;
}

} // namespace

int saveDesignBeforeNetlist(schState& state) {
    struct windowSave : netlistSaveHost {
        schState* state;
        int saveAs(CVschedDoc& doc) override {
            mgrOpen chooser = mgrOpen::forSave("untitled", ".sch", "Save As", "Schematic Files (*.sch)|*.sch|");
            const std::string path = state->host().chooseSaveFile(chooser);
            return path.empty() ? 2669 : doc.save(path);
        }
    } host;
    host.state = &state;
    return saveBeforeNetlist(host, state.document(), state.document());
}

namespace {

// Forward annotation as the editor's window runs it: saves through the window's document and
// asks through its host.
class editorForwardHost : public forwardAnnotateHost {
public:
    explicit editorForwardHost(schState& state) : state_(state) {}

    int saveBeforeNetlist() override { return saveDesignBeforeNetlist(state_); }
    // The windows show the designators and gates packaging wrote as soon as it ends, not only
    // where the dialog covered them.
    int packageDesign(schematic& design) override {
        const int result = forwardAnnotateHost::packageDesign(design);
        state_.host().redrawViews();
        return result;
    }
    int saveSchematic() override { return state_.document().save(); }
    const translatorDef* layoutFormat() override { return layoutNetlistFormat(); }
    shell::messageLog* messageLogOf(schematic&) override { return &state_.document().log(); }
    std::string chooseBoardFile(const std::string& current) override {
        // The board proposed without its extension, which the chooser puts back.
        const bool board = current.size() > 4 && strcasecmp(current.c_str() + current.size() - 4, ".qel") == 0;
        mgrOpen chooser = mgrOpen::forSave(board ? current.substr(0, current.size() - 4) : current, ".qel",
                                           "Browse", "Layout Files (*.qel)|*.qel||");
        return state_.host().chooseSaveFile(chooser);
    }

private:
    schState& state_;
};

pageCommandContext pageContextOf(schState& s) {
    pageCommandContext c;
    c.design = s.currentSchematic();
    c.currentPage = s.view().currentPageNumber();
    c.showPage = [&s](int number) {
        s.view().showPage(number);
        s.host().refreshTitle();
        s.host().redrawViews();
    };
    return c;
}

} // namespace

int schCommands::forwardAnnotate(schAct& act, bool newBoard) {
    schState& s = *act.getState();
    if (!s.currentSchematic())
        return 1;
    editorForwardHost host(s);
    return runForwardAnnotation(host, s.currentSchematic(), newBoard) == 1 ? 0 : 1;
}

int schCommands::packageDesignCommand(schAct& act) {
    schState& s = *act.getState();
    schematic* design = s.currentSchematic();
    if (!design)
        return 1;
    // Packaging cannot be undone, and the design it works on is the one saved: asked and saved
    // before, saved after.
    packageDesignSteps steps;
    steps.mayGoAhead = [&s] {
        page* pg = s.currentPage();
        return (!pg || confirmUndoLoss(*pg)) && saveDesignBeforeNetlist(s) == 0;
    };
    steps.saveAfter = [&s] {
        if (!s.document().pathName().empty())
            (void)s.document().save();
    };
    const int result = packageDesign(*design, layoutNetlistFormat(), false, steps);
    // The ERC findings and packaging problems go to the Messages pane, each with its place.
    s.document().showDesignMessages();
    s.host().redrawViews();
    return result == 0 || result == 2453 ? 0 : 1;
}

int schCommands::billOfMaterials(schAct& act) {
    schState& s = *act.getState();
    if (!s.currentSchematic())
        return 1;
    CBOMReportDlg dlg(s.currentSchematic());
    dlg.chooseFile = [&s] {
        mgrOpen chooser = mgrOpen::forSave("bom", ".txt", kBomSaveAsTitle, "Report Files (*.txt)|*.txt|");
        return s.host().chooseSaveFile(chooser);
    };
    dlg.choosePrintFile = [&s] {
        mgrOpen chooser = mgrOpen::forSave("bom", ".pdf", "Print to File", "PDF files (*.pdf)|*.pdf|");
        return s.host().chooseSaveFile(chooser);
    };
    // The netlist's findings go to the Messages pane, as Package Design's do.
    dlg.netlistWritten = [&s] { s.document().showDesignMessages(); };
    dlg.run();
    return 0;
}

int schCommands::pageCommand(schAct& act, int id) {
    schState& s = *act.getState();
    pageCommandContext c = pageContextOf(s);
    c.windowsOnPage = s.host().windowsShowingPage(c.currentPage);
    switch (id) {
    case cmd::createPage:
        return createPageCommand(c);
    case cmd::deletePage:
        return deletePageCommand(c);
    case cmd::copyPage:
        return copyPageCommand(c);
    case cmd::editPageInfo:
        return editPageInfoCommand(c);
    case cmd::selectPage:
        return selectPageCommand(c);
    case cmd::panZoom:
        return runPanZoomDialog(panZoomEditor::schematic);
    default:
        return 1;
    }
}

} // namespace capture
